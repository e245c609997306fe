#include "Language.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int kNoOverride = -1;
std::atomic<int> g_override{kNoOverride};

bool isSet(const char *value)
{
    return value != nullptr && value[0] != '\0';
}
} // namespace

std::uint16_t LangIdForLocale(const char *lcAll, const char *lcMessages, const char *lang) noexcept
{
    const char *locale = isSet(lcAll) ? lcAll : isSet(lcMessages) ? lcMessages : isSet(lang) ? lang : "";
    // The language code must be "ko" itself: "kok" (Konkani) starts with "ko" too. strchr also
    // finds the terminating zero, so a bare "ko" counts.
    const bool korean = std::strncmp(locale, "ko", 2) == 0 && std::strchr("_.@-", locale[2]) != nullptr;
    return korean ? LANG_ID_KOREAN : LANG_ID_ENGLISH_US;
}

std::uint16_t GetSystemDefaultLangID() noexcept
{
    const int fixed = g_override.load(std::memory_order_relaxed);
    if (fixed != kNoOverride)
        return static_cast<std::uint16_t>(fixed);
    return LangIdForLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

void SetSystemDefaultLangIDForTesting(std::optional<std::uint16_t> id) noexcept
{
    g_override.store(id ? int{*id} : kNoOverride, std::memory_order_relaxed);
}
