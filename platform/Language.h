#pragma once
// The system's default language: 1042 (Korean) when the locale's language is "ko" ("ko",
// "ko_KR.UTF-8", ...), else 1033.

#include <cstdint>
#include <optional>

inline constexpr std::uint16_t LANG_ID_KOREAN = 1042;
inline constexpr std::uint16_t LANG_ID_ENGLISH_US = 1033;

// The locale is the first non-empty of LC_ALL, LC_MESSAGES and LANG, as the C library reads it.
std::uint16_t LangIdForLocale(const char *lcAll, const char *lcMessages, const char *lang) noexcept;

// Reads the environment on every call unless a test has set a value.
std::uint16_t GetSystemDefaultLangID() noexcept;

// Tests fix the answer with a value and return to the environment with std::nullopt.
void SetSystemDefaultLangIDForTesting(std::optional<std::uint16_t> id) noexcept;
