#include "Language.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {
struct LocaleCase {
    const char *lcAll;
    const char *lcMessages;
    const char *lang;
    std::uint16_t id;
};

void PrintTo(const LocaleCase &c, std::ostream *os)
{
    const auto show = [](const char *v) { return v ? v : "(unset)"; };
    *os << show(c.lcAll) << ' ' << show(c.lcMessages) << ' ' << show(c.lang);
}

class LanguageTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LanguageTest, FirstSetVariableDecides)
{
    const LocaleCase &c = GetParam();
    EXPECT_EQ(LangIdForLocale(c.lcAll, c.lcMessages, c.lang), c.id);
}

INSTANTIATE_TEST_SUITE_P(Locales, LanguageTest,
                         ::testing::Values(LocaleCase{nullptr, nullptr, "ko_KR.UTF-8", 1042},
                                           LocaleCase{"en_US.UTF-8", "ko_KR.UTF-8", "ko_KR.UTF-8", 1033},
                                           LocaleCase{"", "ko_KR.UTF-8", "en_US.UTF-8", 1042},
                                           LocaleCase{nullptr, "", "ko", 1042}, LocaleCase{"C", nullptr, nullptr, 1033},
                                           LocaleCase{nullptr, nullptr, nullptr, 1033},
                                           LocaleCase{nullptr, nullptr, "kok_IN", 1033}));

TEST(SystemDefaultLanguage, TestsCanFixTheAnswer)
{
    SetSystemDefaultLangIDForTesting(1042);
    EXPECT_EQ(GetSystemDefaultLangID(), 1042);
    SetSystemDefaultLangIDForTesting(1033);
    EXPECT_EQ(GetSystemDefaultLangID(), 1033);
    SetSystemDefaultLangIDForTesting(std::nullopt);
}
} // namespace
