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

void NoticeLog::Show(TextId id)
{
    m_notices.push_back(MakeNotice(id, m_language));
    if (m_onNotice) {
        m_onNotice(m_notices.back());
    }
}

bool NoticeLog::Ask(TextId id, const ConfirmCallback &confirm)
{
    m_notices.push_back(MakeNotice(id, m_language, NoticeButtons::YesNo));
    const Notice question = m_notices.back();
    return confirm ? confirm(question) : false;
}

} // namespace lomex
