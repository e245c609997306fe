#include "LomexTexts.h"
#include "Notice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace lomex {
namespace {

struct LocaleCase {
    std::map<std::string, std::string> environment;
    Language expected;
    friend void PrintTo(const LocaleCase &c, std::ostream *os)
    {
        for (const auto &[name, value] : c.environment) {
            *os << name << '=' << value << ' ';
        }
    }
};

class LocaleRule : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleRule, PicksTheLanguage)
{
    const auto &environment = GetParam().environment;
    const Language language = LanguageFromLocale([&](const char *name) -> const char * {
        const auto found = environment.find(name);
        return found == environment.end() ? nullptr : found->second.c_str();
    });
    EXPECT_EQ(language, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Language, LocaleRule,
    ::testing::Values(LocaleCase{{}, Language::English}, LocaleCase{{{"LANG", "ko_KR.UTF-8"}}, Language::Korean},
                      LocaleCase{{{"LANG", "C.UTF-8"}}, Language::English},
                      LocaleCase{{{"LC_ALL", "en_US.UTF-8"}, {"LANG", "ko_KR.UTF-8"}}, Language::English},
                      LocaleCase{{{"LC_MESSAGES", "ko_KR"}, {"LANG", "en_GB"}}, Language::Korean},
                      LocaleCase{{{"LC_ALL", ""}, {"LC_MESSAGES", "ko"}}, Language::Korean},
                      LocaleCase{{{"LC_ALL", "C"}, {"LC_MESSAGES", "ko_KR"}}, Language::English}));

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

    const Notice frameworkKorean = MakeNotice(TextId::IntegerRequired, Language::Korean);
    const Notice frameworkEnglish = MakeNotice(TextId::IntegerRequired, Language::English);
    EXPECT_EQ(frameworkKorean.box, NoticeBox::Framework);
    EXPECT_EQ(frameworkKorean, frameworkEnglish);
    EXPECT_EQ(frameworkKorean.caption, kApplicationName);
}

} // namespace
} // namespace lomex
