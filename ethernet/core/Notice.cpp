/*
 * Builds notices from the text table and records them in the order they are raised. Show and
 * ShowSentence pass through Raise, which stores the notice before telling the callback. The two
 * asking methods store the question themselves and hand it to the confirm callback instead, so the
 * notice callback does not see it.
 */
#include "Notice.h"

namespace lomex {

Notice MakeNotice(TextId id, Language language, NoticeButtons buttons)
{
    const LocalizedText localized = TextFor(id, language);
    Notice notice;
    notice.id = id;
    notice.box = IsFrameworkText(id) ? NoticeBox::Framework : NoticeBox::Dialog;
    notice.buttons = buttons;
    notice.text = std::string(localized.text);
    notice.caption = std::string(notice.box == NoticeBox::Framework ? kApplicationName : localized.caption);
    return notice;
}

void NoticeLog::Raise(Notice notice)
{
    m_notices.push_back(std::move(notice));
    if (m_onNotice) {
        m_onNotice(m_notices.back());
    }
}

void NoticeLog::Show(TextId id)
{
    Raise(MakeNotice(id, m_language));
}

void NoticeLog::ShowSentence(TextId id, std::string text)
{
    Notice notice = MakeNotice(id, m_language);
    notice.text = std::move(text);
    Raise(std::move(notice));
}

bool NoticeLog::Ask(TextId id, const ConfirmCallback &confirm)
{
    m_notices.push_back(MakeNotice(id, m_language, NoticeButtons::YesNo));
    // A copy, because a notice raised while the question is open can make the vector move its
    // elements.
    const Notice question = m_notices.back();
    return confirm ? confirm(question) : false;
}

bool NoticeLog::AskSentence(TextId id, std::string text, const ConfirmCallback &confirm)
{
    Notice question = MakeNotice(id, m_language, NoticeButtons::YesNo);
    question.text = std::move(text);
    m_notices.push_back(question);
    return confirm ? confirm(question) : false;
}

} // namespace lomex
