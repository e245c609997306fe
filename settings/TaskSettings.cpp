#include "TaskSettings.h"

#include "AtomicFile.h"
#include "EscPosPrint.h"
#include "IniFile.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

namespace tasksettings {
namespace {

struct Key {
    const char *section;
    const char *name;
};

constexpr Key kPort{"Port", "Spec"};
constexpr Key kLogoKey{"Logo", "Key"};
constexpr Key kLogoBitImage{"Logo", "BitImage"};
constexpr Key kPaperWidth{"Paper", "Width"};

// The text under `key`, or nothing for a missing, empty or unreadable file or an empty value.
std::optional<std::string> ReadValue(const std::string &iniPath, const Key &key)
{
    std::optional<std::string> bytes = ReadFileBytes(iniPath);
    if (!bytes)
        return std::nullopt;
    std::optional<std::string> value = ini::IniFile(std::move(*bytes)).Value(key.section, key.name);
    if (!value || value->empty())
        return std::nullopt;
    return value;
}

struct Setting {
    Key key;
    std::optional<std::string> value; // nothing: removed
};

// Sets the keys in one write (or removes those without a value); every other byte of the file
// stays, for the other programs that keep their settings in it.
bool WriteValues(const std::string &iniPath, std::initializer_list<Setting> changes)
{
    std::optional<std::string> old = ReadFileBytes(iniPath);
    if (!old)
        return false;
    ini::IniFile file(*old);
    for (const Setting &change : changes) {
        const bool done = change.value ? file.SetValue(change.key.section, change.key.name, *change.value)
                                       : file.RemoveKey(change.key.section, change.key.name);
        if (!done)
            return false;
    }
    // Nothing to change is not worth a new file (or one where there was none).
    return file.Bytes() == *old || ReplaceFileBytes(iniPath, file.Bytes());
}

} // namespace

std::optional<printer::PortSpec> ReadPort(const std::string &iniPath)
{
    const std::optional<std::string> text = ReadValue(iniPath, kPort);
    if (!text)
        return std::nullopt;
    auto parsed = printer::ParsePortSpec(*text);
    if (!std::holds_alternative<printer::PortSpec>(parsed))
        return std::nullopt;
    return std::get<printer::PortSpec>(std::move(parsed));
}

bool WritePort(const std::string &iniPath, const printer::PortSpec &port)
{
    return WriteValues(iniPath, {{kPort, printer::FormatPortSpec(port)}});
}

std::optional<printer::escpos::StoredLogo> ReadLogo(const std::string &iniPath)
{
    using printer::escpos::StoredLogo;
    // Only a key the printer takes.
    if (const std::optional<std::string> key = ReadValue(iniPath, kLogoKey);
        key && printer::escpos::IsStoredGraphicsKey(*key))
        return StoredLogo{StoredLogo::Form::Graphics, *key};
    if (ReadValue(iniPath, kLogoBitImage) == "1")
        return StoredLogo{StoredLogo::Form::BitImage, {}};
    return std::nullopt;
}

bool WriteLogo(const std::string &iniPath, const std::optional<printer::escpos::StoredLogo> &logo)
{
    using printer::escpos::StoredLogo;
    const bool bitImage = logo && logo->form == StoredLogo::Form::BitImage;
    const bool graphics = logo && logo->form == StoredLogo::Form::Graphics;
    return WriteValues(iniPath, {{kLogoKey, graphics ? std::optional<std::string>(logo->key) : std::nullopt},
                                 {kLogoBitImage, bitImage ? std::optional<std::string>("1") : std::nullopt}});
}

bool ForgetLogo(const std::string &iniPath, const printer::escpos::StoredLogo &logo)
{
    return ReadLogo(iniPath) != logo || WriteLogo(iniPath, std::nullopt);
}

std::optional<int> ReadPaperWidth(const std::string &iniPath)
{
    const std::optional<std::string> text = ReadValue(iniPath, kPaperWidth);
    if (text == "80")
        return 80;
    if (text == "58")
        return 58;
    return std::nullopt;
}

bool WritePaperWidth(const std::string &iniPath, int millimetres)
{
    if (millimetres != 80 && millimetres != 58)
        return false;
    return WriteValues(iniPath, {{kPaperWidth, std::to_string(millimetres)}});
}

} // namespace tasksettings
