/*
 * Checks how locale names are turned into a language identifier. One table of LC_ALL, LC_MESSAGES
 * and LANG values is run twice: passed straight to the lookup, then set in the process environment
 * through scoped guards. A last test changes LANG between two calls to show that the answer is not
 * cached.
 */
#include "Language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

namespace {
struct LocaleCase {
    // Null means the variable is unset, while an empty string means it is set to nothing. The
    // lookup must pass over both.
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

// The second row has LC_ALL beat two Korean values, giving 1033; in the third an empty LC_ALL lets
// LC_MESSAGES decide, giving 1042. The last row shows that starting with "ko" is not enough: "kok"
// is another language code.
INSTANTIATE_TEST_SUITE_P(Locales, LanguageTest,
                         ::testing::Values(LocaleCase{nullptr, nullptr, "ko_KR.UTF-8", 1042},
                                           LocaleCase{"en_US.UTF-8", "ko_KR.UTF-8", "ko_KR.UTF-8", 1033},
                                           LocaleCase{"", "ko_KR.UTF-8", "en_US.UTF-8", 1042},
                                           LocaleCase{nullptr, "", "ko", 1042}, LocaleCase{"C", nullptr, nullptr, 1033},
                                           LocaleCase{nullptr, nullptr, nullptr, 1033},
                                           LocaleCase{nullptr, nullptr, "kok_IN", 1033}));

// Sets or unsets one environment variable for its lifetime and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const char *value) : m_name(name)
    {
        // The old value is copied before Set, since changing the environment may invalidate the
        // pointer from getenv. An unset variable leaves m_old empty, so the destructor unsets it
        // again.
        if (const char *old = std::getenv(name))
            m_old = old;
        Set(value);
    }
    ~ScopedEnv() { Set(m_old ? m_old->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    void Set(const char *value) const
    {
        if (value)
            ::setenv(m_name, value, 1);
        else
            ::unsetenv(m_name);
    }
    // Only the pointer is kept, so the name must outlive the guard; the tests pass literals.
    const char *m_name;
    std::optional<std::string> m_old;
};

// The same table through the process's environment: the variables the C library reads, in its
// order, looked at again on every call.
TEST_P(LanguageTest, SystemDefaultFollowsTheEnvironment)
{
    const LocaleCase &c = GetParam();
    const ScopedEnv lcAll("LC_ALL", c.lcAll);
    const ScopedEnv lcMessages("LC_MESSAGES", c.lcMessages);
    const ScopedEnv lang("LANG", c.lang);
    EXPECT_EQ(GetSystemDefaultLangID(), c.id);
}

TEST(SystemDefaultLanguage, ChangedEnvironmentChangesTheAnswer)
{
    const ScopedEnv lcAll("LC_ALL", nullptr);
    const ScopedEnv lcMessages("LC_MESSAGES", nullptr);
    {
        const ScopedEnv lang("LANG", "ko_KR.UTF-8");
        EXPECT_EQ(GetSystemDefaultLangID(), LANG_ID_KOREAN);
    }
    const ScopedEnv lang("LANG", "en_GB.UTF-8");
    EXPECT_EQ(GetSystemDefaultLangID(), LANG_ID_ENGLISH_US);
}
} // namespace
