#pragma once

#include <cstdint>
#include <string_view>

namespace lomex {

enum class Language : std::uint8_t { English, Korean };

// Korean for LANG_ID_KOREAN (Language.h), English for any other identifier.
Language LanguageFromLangId(std::uint16_t langId);

enum class TextId : std::uint8_t {
    CommunicationError, // also: SO_BROADCAST failed, receiving socket not created
    LowFirmware,
    SearchComplete,
    ConfirmChange,
    PortOutOfRange,
    ChangeComplete,
    // Framework box: one text in every language.
    SocketError,
    SystemErrorFramework,
    IntegerRequired,
    // A sentence made at the time, in the dialog's box under the caption of the language.
    SearchFailed,      // the search could not run (the port is taken, no interface)
    ListCut,           // more printers answered than the list holds
    ChangeRefused,     // settings that would leave the printer unreachable; nothing was sent
    ChangeWarning,     // a question: another printer has that MAC or that address
    ChangeUnconfirmed, // the settings went out, but the printer did not confirm them
    ChangeFailed,      // the change could not be made; nothing or not all was sent
};

struct LocalizedText {
    std::string_view text;    // empty for the sentences made at the time
    std::string_view caption; // empty for the framework box, which shows the application name
};

// The text and caption of a notice in the given language.
LocalizedText TextFor(TextId id, Language language);
// True for texts shown in the application-level box rather than the dialog's own.
bool IsFrameworkText(TextId id);

} // namespace lomex
