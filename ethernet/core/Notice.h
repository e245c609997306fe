#pragma once

#include "LomexTexts.h"

#include <functional>
#include <string>
#include <vector>

namespace lomex {

// Which message box shows a notice: the dialog's own (text and caption by the
// language rule) or the application-level framework box (one text, the
// application's name as caption).
enum class NoticeBox : std::uint8_t { Dialog, Framework };
enum class NoticeButtons : std::uint8_t { Ok, YesNo };

inline constexpr std::string_view kApplicationName = "Lomex";

struct Notice {
    TextId id{};
    NoticeBox box = NoticeBox::Dialog;
    NoticeButtons buttons = NoticeButtons::Ok;
    std::string text;
    std::string caption;

    friend bool operator==(const Notice &, const Notice &) = default;
};

Notice MakeNotice(TextId id, Language language, NoticeButtons buttons = NoticeButtons::Ok);

// Answers a Yes/No question: true for Yes.
using ConfirmCallback = std::function<bool(const Notice &question)>;
// Sees each notice the moment it is raised (a dialog shows it then); may be empty.
using NoticeCallback = std::function<void(const Notice &notice)>;

// The notices of one command in the order they were raised, questions included.
class NoticeLog {
public:
    NoticeLog(Language language, NoticeCallback onNotice) : m_language(language), m_onNotice(std::move(onNotice)) {}

    void Show(TextId id);
    // A notice whose text is made at the time (English in every language), the id's caption.
    void ShowSentence(TextId id, std::string text);
    // Records the question, then asks it; no callback counts as No.
    bool Ask(TextId id, const ConfirmCallback &confirm);
    bool AskSentence(TextId id, std::string text, const ConfirmCallback &confirm);

    const std::vector<Notice> &notices() const { return m_notices; }
    std::vector<Notice> Take() { return std::move(m_notices); }

private:
    void Raise(Notice notice);

    Language m_language;
    NoticeCallback m_onNotice;
    std::vector<Notice> m_notices;
};

} // namespace lomex
