/*
 * Checks how a numeric language identifier becomes a language, and how notices are built from a
 * text id and a language. A dialog notice must differ between Korean and English, a framework
 * notice must be equal in both, and a port refusal must print the limits held in the constants.
 */
#include "ChangeFields.h"
#include "LomexTexts.h"
#include "Notice.h"

#include <gtest/gtest.h>

namespace lomex {
namespace {

TEST(Language, KoreanLanguageIdentifierIs1042)
{
    EXPECT_EQ(LanguageFromLangId(1042), Language::Korean);
    EXPECT_EQ(LanguageFromLangId(1033), Language::English);
}

TEST(Notice, DialogTextsFollowTheLanguageFrameworkTextsDoNot)
{
    const Notice korean = MakeNotice(TextId::SearchComplete, Language::Korean);
    const Notice english = MakeNotice(TextId::SearchComplete, Language::English);
    EXPECT_EQ(korean.box, NoticeBox::Dialog);
    EXPECT_EQ(korean.caption, "알림");
    EXPECT_EQ(english.caption, "Notice");
    EXPECT_NE(korean.text, english.text);

    // The whole notices are compared, so framework wording that began to follow the language would
    // fail here, even if box and caption stayed as they are.
    const Notice frameworkKorean = MakeNotice(TextId::IntegerRequired, Language::Korean);
    const Notice frameworkEnglish = MakeNotice(TextId::IntegerRequired, Language::English);
    EXPECT_EQ(frameworkKorean.box, NoticeBox::Framework);
    EXPECT_EQ(frameworkKorean, frameworkEnglish);
    EXPECT_EQ(frameworkKorean.caption, kApplicationName);
}

// The port refusal names the bounds the check enforces, whatever the language.
TEST(Notice, PortRefusalNamesTheEnforcedRangeInEveryLanguage)
{
    // The limits are looked up as decimal text made from the constants, so a bound that moves
    // without its message fails, in the language that was missed.
    for (const Language language : {Language::Korean, Language::English}) {
        const std::string text = MakeNotice(TextId::PortOutOfRange, language).text;
        EXPECT_NE(text.find(std::to_string(kMinPort)), std::string::npos) << text;
        EXPECT_NE(text.find(std::to_string(kMaxPort)), std::string::npos) << text;
    }
}

} // namespace
} // namespace lomex
