/*
 * Holds the wording of each notice in Korean and English and answers lookups by identifier.
 * TextFor and IsFrameworkText both go through RowFor, so the text, the caption and the kind of box
 * come from one row. Rows with an empty text supply only a caption, and their sentence is put in
 * by the caller.
 */
#include "LomexTexts.h"

#include "DialogInteger.h"
#include "Language.h"

#include <array>
#include <cstdlib>

namespace lomex {
namespace {

// The texts are views of string literals, which live as long as the program, so a row can be
// constexpr and its texts can be handed out by value without copying characters.
struct TextRow {
    TextId id;
    bool framework;
    LocalizedText korean;
    LocalizedText english;
};

// Written exactly as the users have always seen them, odd spacing included.
// "WSAStartup() error" has no counterpart here: there is no socket library to start.
constexpr std::array kTexts = {
    TextRow{TextId::CommunicationError,
            false,
            {"프로그램을 다시 실행시키십시오.", "통신에러"},
            {"System Error. Please restart this program.", "Notice"}},
    TextRow{TextId::LowFirmware,
            false,
            {"프린터 펌웨어가 구버전입니다. 버전 1.11이상으로 업데이트 하십시오.", "낮은 버전"},
            {"F/W version is low. Please update printer latest F/W.", "Notice"}},
    TextRow{TextId::SearchComplete, false, {"검색 완료", "알림"}, {"The printer has finished searching.", "Notice"}},
    TextRow{TextId::ConfirmChange,
            false,
            {"네트워크 설정을 변경하시겠습니까?", "질문"},
            {"Do you want to change the Network Settings?.", "Notice"}},
    // The range is 1024 to 65534 in every language, and every language says so.
    TextRow{TextId::PortOutOfRange,
            false,
            {"포트번호를 1024~65534 사이로 설정해 주십시오.", "에러"},
            {"Please enter PORT number between 1024 ~ 65534.", "Notice"}},
    TextRow{TextId::ChangeComplete,
            false,
            {"설정완료! \n부저음이 2번 울리고 프린터가 다시 시작할때까지 기다리십시오. ", "알림"},
            {"Update Complete.\nPlease wait beep the buzzer and automatically restart printer.", "Notice"}},
    TextRow{TextId::SocketError, true, {"socket() error", ""}, {"socket() error", ""}},
    TextRow{TextId::SystemErrorFramework,
            true,
            {"System Error. Please restart this program.", ""},
            {"System Error. Please restart this program.", ""}},
    TextRow{TextId::IntegerRequired,
            true,
            {platform::kIntegerRequiredMessage, ""},
            {platform::kIntegerRequiredMessage, ""}},
    TextRow{TextId::SearchFailed, false, {"", "에러"}, {"", "Notice"}},
    TextRow{TextId::ListCut, false, {"", "알림"}, {"", "Notice"}},
    TextRow{TextId::ChangeRefused, false, {"", "에러"}, {"", "Notice"}},
    TextRow{TextId::ChangeWarning, false, {"", "질문"}, {"", "Notice"}},
    TextRow{TextId::ChangeUnconfirmed, false, {"", "알림"}, {"", "Notice"}},
    TextRow{TextId::ChangeFailed, false, {"", "에러"}, {"", "Notice"}},
};

const TextRow &RowFor(TextId id)
{
    // Rows are matched by identifier, not by position, so their order need not follow the enum. A
    // new TextId still needs its own row, because the lookup ends the program without one.
    for (const TextRow &row : kTexts) {
        if (row.id == id) {
            return row;
        }
    }
    std::abort(); // every TextId has a row; a missing one is a build mistake
}

} // namespace

Language LanguageFromLangId(std::uint16_t langId)
{
    // The whole identifier is compared, so one that shares only its primary language with
    // LANG_ID_KOREAN gives English.
    return langId == LANG_ID_KOREAN ? Language::Korean : Language::English;
}

LocalizedText TextFor(TextId id, Language language)
{
    const TextRow &row = RowFor(id);
    // Framework rows carry the same text twice, so this choice makes no difference for them.
    return language == Language::Korean ? row.korean : row.english;
}

bool IsFrameworkText(TextId id)
{
    return RowFor(id).framework;
}

} // namespace lomex
