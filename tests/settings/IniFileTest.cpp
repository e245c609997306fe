/*
 * Checks reading, editing and refusing in IniFile, which works on a whole file's text held in
 * memory: the constructor takes the bytes, Value looks a key up, SetValue and RemoveKey edit, and
 * Bytes gives the text back. Each test is a table whose first column names the case in a failure
 * message. The edit tests compare the entire text, so a change in formatting or in a line
 * belonging to someone else fails even if the value reads back right.
 */
#include "IniFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using ini::IniFile;

namespace {

// Holds what a parser might trip over: UTF-8 bytes, quotes that do not enclose the whole value,
// and a semicolon that must not start a comment in the middle of a line.
const std::string kShopName = "Caf\xc3\xa9 \"Le Coin\"; open 8-18";
// Each doubled backslash is a single one in the file; the value must come back without any escape
// handling.
const std::string kLogoPath = "C:\\shop\\logo.bmp";

} // namespace

// Lookup stops at the first section of the name: with x in one [A] and k in a second [A], k is not
// found. Blanks around a value go first, then one matching pair of quotes, so a value in two pairs
// keeps the inner one and a lone quote stays. Case folding covers ASCII only, which is why the
// UTF-8 bytes of a capital and a small accented letter name different sections.
TEST(IniFile, ReadsAsTheProfileFunctionsDo)
{
    const struct {
        const char *what;
        std::string text;
        const char *section;
        const char *key;
        // No value means the key was not found, which is a different answer from a key with an
        // empty value.
        std::optional<std::string> value;
    } cases[] = {
        {"plain", "[Port]\nSpec=COM1\n", "Port", "Spec", "COM1"},
        {"names in any ASCII case", "[pORT]\nSPEC=COM1\n", "Port", "spec", "COM1"},
        {"other letters are not folded", "[\xc3\x89]\nk=1\n", "\xc3\xa9", "k", std::nullopt},
        {"spaces and tabs around names and value", "  [ Port\t]  \n\t Spec \t=\t COM1 \t\n", "Port", "Spec", "COM1"},
        {"the value as it is", "[Shop]\nShop Name=" + kShopName + "\n", "Shop", "Shop Name", kShopName},
        {"backslashes", "[Logo]\nPath=" + kLogoPath + "\n", "Logo", "Path", kLogoPath},
        {"split at the first =", "[A]\nk = b=c \n", "A", "k", "b=c"},
        {"an empty value", "[A]\nk=\n", "A", "k", ""},
        {"bytes that are not UTF-8", "[A\xff]\nk\xfe=\x80\xff\n", "A\xff", "k\xfe", "\x80\xff"},
        {"CRLF", "[A]\r\nk=1\r\n", "A", "k", "1"},
        {"no final newline", "[A]\nk=1", "A", "k", "1"},
        {"a byte order mark", "\xEF\xBB\xBF[A]\nk=1\n", "A", "k", "1"},
        {"the first key", "[A]\nk=1\nK=2\n", "A", "k", "1"},
        {"the first section", "[A]\nk=1\n[a]\nk=2\n", "A", "k", "1"},
        {"only the first section", "[A]\nx=1\n[A]\nk=2\n", "A", "k", std::nullopt},
        {"a comment", "[A]\n ;k=1\n", "A", "k", std::nullopt},
        {"a line without =", "[A]\nk\nk=2\n", "A", "k", "2"},
        {"the key in another section", "[B]\nk=1\n[A]\nx=2\n", "A", "k", std::nullopt},
        {"a key before any section", "k=1\n[A]\n", "A", "k", std::nullopt},
        {"an empty file", "", "A", "k", std::nullopt},
        {"only comments", "; [A]\n; k=1", "A", "k", std::nullopt},
        // As the profile functions read it, and as the file's earlier writer quoted a value with commas.
        {"enclosing double quotes", "[Port]\nSpec=\"COM1:9600,8N1,none\"\n", "Port", "Spec", "COM1:9600,8N1,none"},
        {"enclosing single quotes", "[A]\nk= 'a b' \n", "A", "k", "a b"},
        {"only one pair", "[A]\nk=\"\"x\"\"\n", "A", "k", "\"x\""},
        {"quotes that do not match", "[A]\nk=\"x'\n", "A", "k", "\"x'"},
        {"a lone quote", "[A]\nk=\"\n", "A", "k", "\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IniFile(c.text).Value(c.section, c.key), c.value) << c.what;
}

// Each edit is checked on the whole text: what it does not own stays byte for byte.
TEST(IniFile, AnEditTouchesOnlyTheLinesOfItsKey)
{
    // A new key goes right after the section's last key, or after the header if it has none, so
    // blank lines and comments ahead of the next section stay with that section. Added lines take
    // the file's line ending and end with one even where the old last line did not. After a lone
    // CR the expected text has CR CR LF, because a bare LF would turn that CR into part of a line
    // ending.
    const struct {
        const char *what;
        std::string before;
        const char *section;
        const char *key;
        // Setting changes the first matching line only, but removing takes every matching line of
        // the first section. With Key=1 and later key=2, removing just the first would make a
        // lookup answer 2 instead of nothing.
        std::optional<std::string> value; // nothing: removed
        std::string after;
    } cases[] = {
        {"a value changed", "; shop\n[Port]\nSpec=COM1\n\n[Other]\nx=1\n", "Port", "Spec", "usb",
         "; shop\n[Port]\nSpec=usb\n\n[Other]\nx=1\n"},
        {"the key's spelling, indentation and spacing kept", "[port]\n  SPEC = COM1  \n", "Port", "Spec", "usb",
         "[port]\n  SPEC = usb\n"},
        {"CRLF kept", "[Port]\r\nSpec=COM1\r\n", "Port", "Spec", "usb", "[Port]\r\nSpec=usb\r\n"},
        {"no final newline kept", "[Port]\nSpec=COM1", "Port", "Spec", "usb", "[Port]\nSpec=usb"},
        {"an empty value filled", "[Port]\nSpec=\n", "Port", "Spec", "usb", "[Port]\nSpec=usb\n"},
        {"only the first key", "[Port]\nSpec=1\nspec=2\n", "Port", "Spec", "usb", "[Port]\nSpec=usb\nspec=2\n"},
        {"only the first section", "[Port]\nSpec=1\n[Port]\nSpec=2\n", "Port", "Spec", "usb",
         "[Port]\nSpec=usb\n[Port]\nSpec=2\n"},
        {"the same key elsewhere", "[Other]\nSpec=x\n[Port]\nSpec=1\n", "Port", "Spec", "usb",
         "[Other]\nSpec=x\n[Port]\nSpec=usb\n"},
        {"other programs' bytes around it",
         "[Shop]\nShop Name=" + kShopName + "\nPath=" + kLogoPath + "\nRaw=\xff\xfe\n[Port]\nSpec=1\n", "Port", "Spec",
         "usb", "[Shop]\nShop Name=" + kShopName + "\nPath=" + kLogoPath + "\nRaw=\xff\xfe\n[Port]\nSpec=usb\n"},

        {"added after the section's last key", "[Port]\nA=1\n\n; next\n[Logo]\n", "Port", "Spec", "usb",
         "[Port]\nA=1\nSpec=usb\n\n; next\n[Logo]\n"},
        {"added after a section without keys", "[Port]\n; c\n[Logo]\n", "Port", "Spec", "usb",
         "[Port]\nSpec=usb\n; c\n[Logo]\n"},
        {"added to the first of two sections", "[Port]\nA=1\n[Port]\nSpec=2\n", "Port", "Spec", "usb",
         "[Port]\nA=1\nSpec=usb\n[Port]\nSpec=2\n"},
        {"added with the file's CRLF", "[Port]\r\nA=1\r\n[Logo]\r\n", "Port", "Spec", "usb",
         "[Port]\r\nA=1\r\nSpec=usb\r\n[Logo]\r\n"},
        {"added after a last line without newline", "[Port]\nA=1", "Port", "Spec", "usb", "[Port]\nA=1\nSpec=usb\n"},
        {"added after a last line ending in a lone CR", "[Port]\nA=1\r", "Port", "Spec", "usb",
         "[Port]\nA=1\r\r\nSpec=usb\n"},
        {"a section added to an empty file", "", "Port", "Spec", "usb", "[Port]\nSpec=usb\n"},
        {"a section added at the end", "[A]\nx=1\n\n", "Port", "Spec", "usb", "[A]\nx=1\n\n[Port]\nSpec=usb\n"},
        {"a section added with CRLF after no final newline", "[A]\r\nx=1", "Port", "Spec", "usb",
         "[A]\r\nx=1\r\n[Port]\r\nSpec=usb\r\n"},
        {"a section added after only comments", "; only\n; comments", "Port", "Spec", "usb",
         "; only\n; comments\n[Port]\nSpec=usb\n"},
        {"a section added when the key is only in another", "[Other]\nSpec=x\n", "Port", "Spec", "usb",
         "[Other]\nSpec=x\n[Port]\nSpec=usb\n"},

        {"removed", "; c\n[Logo]\nKey=L1\nBitImage=1\n", "Logo", "Key", std::nullopt, "; c\n[Logo]\nBitImage=1\n"},
        {"removed with CRLF", "[Logo]\r\nKey=L1\r\nx=1\r\n", "Logo", "key", std::nullopt, "[Logo]\r\nx=1\r\n"},
        {"removed as the last line", "[Logo]\nKey=L1", "Logo", "Key", std::nullopt, "[Logo]\n"},
        {"every line of it in the first section removed", "[Logo]\nKey=1\nx=0\nkey=2\n[Logo]\nKey=3\n", "Logo", "Key",
         std::nullopt, "[Logo]\nx=0\n[Logo]\nKey=3\n"},
        {"nothing to remove", "[Logo]\nx=1\n[Other]\nKey=1\n", "Logo", "Key", std::nullopt,
         "[Logo]\nx=1\n[Other]\nKey=1\n"},
        {"no section to remove from", "; Key=1", "Logo", "Key", std::nullopt, "; Key=1"},
    };
    for (const auto &c : cases) {
        IniFile file(c.before);
        // Both edits report success with true, and so does removing a key or section that is not
        // there. The assertion ends the whole test at the first refusal, so later rows are not run
        // then.
        ASSERT_TRUE(c.value ? file.SetValue(c.section, c.key, *c.value) : file.RemoveKey(c.section, c.key)) << c.what;
        EXPECT_EQ(file.Bytes(), c.after) << c.what;
        // For a removed key this expects no value, even in the row where a second [Logo] still has
        // Key=3, since lookup does not go on to it.
        EXPECT_EQ(file.Value(c.section, c.key), c.value) << c.what << ": read back";
    }
}

// What is written is what reads back, whatever the key and value hold.
TEST(IniFile, KeysAndValuesReadBackAsWritten)
{
    // Reading strips one pair of enclosing quotes, so 'x' written bare would come back as x and a
    // value of two double quotes as empty; the writer has to protect such values. The keys hold
    // characters that matter only elsewhere: a semicolon or ] that is not at the start of the line
    // makes neither a comment nor a section.
    const struct {
        const char *key;
        std::string value;
    } cases[] = {
        {"Shop Name", kShopName}, {"Path", kLogoPath}, {"a;b", ";x=y"},   {"x]", "[x]"},
        {"\xff", "\"\xfe\""},     {"Empty", ""},       {"Quoted", "'x'"}, {"Quote", "\""},
        {"Quotes", "\"\""},
    };
    for (const auto &c : cases) {
        // The three texts lead to different edits. For Shop Name, the empty one needs a new
        // section, the second has the key and gets its value replaced, and the third gets a line
        // added after one without a newline.
        for (const std::string base : {"", "; other\r\n[Shop]\r\nShop Name=old\r\n", "[Shop]\nPath=old"}) {
            IniFile file(base);
            ASSERT_TRUE(file.SetValue("Shop", c.key, c.value)) << c.key;
            EXPECT_EQ(file.Value("Shop", c.key), c.value) << c.key << " on " << base;
        }
    }
}

// Each refused input would read back as something else. A line break in a value could start a
// section of its own, Spec=x would split into key Spec with a value starting x=, a leading
// semicolon would hide the line as a comment, and outer blanks would be trimmed away.
TEST(IniFile, NamesAndValuesThatWouldBreakTheFileAreRefused)
{
    using namespace std::string_literals;
    const std::string before = "; c\n[Port]\nSpec=COM1\n";
    const struct {
        const char *what;
        // These are std::string, with the s suffix on the NUL rows, because a plain C string would
        // end at the NUL: "us" and "Sp" are acceptable and the refusal would not be tested.
        std::string section;
        std::string key;
        std::string value;
    } cases[] = {
        {"LF in a value", "Port", "Spec", "usb\n[Other]"},
        {"CR in a value", "Port", "Spec", "usb\rx"},
        {"NUL in a value", "Port", "Spec", "us\0b"s},
        {"spaces around a value", "Port", "Spec", " usb"},
        {"a tab after a value", "Port", "Spec", "usb\t"},
        {"= in a key", "Port", "Spec=x", "usb"},
        {"a key that is a comment", "Port", ";Spec", "usb"},
        {"a key that is a section", "Port", "[Spec", "usb"},
        {"LF in a key", "Port", "Sp\nec", "usb"},
        {"NUL in a key", "Port", "Sp\0ec"s, "usb"},
        {"an empty key", "Port", "", "usb"},
        {"spaces around a key", "Port", "Spec ", "usb"},
        {"] in a section", "Po]rt", "Spec", "usb"},
        {"CR in a section", "Po\rrt", "Spec", "usb"},
        {"an empty section", "", "Spec", "usb"},
        {"spaces around a section", " Port", "Spec", "usb"},
    };
    for (const auto &c : cases) {
        IniFile file(before);
        EXPECT_FALSE(file.SetValue(c.section, c.key, c.value)) << c.what;
        // The value usb marks the rows whose section or key is the bad part. In the other rows
        // Port and Spec are valid, so removing would succeed and change the text. A new row with a
        // bad name must use usb too, or these checks skip it.
        if (c.value == "usb") {
            EXPECT_FALSE(file.RemoveKey(c.section, c.key)) << c.what;
            // Names are not trimmed on lookup either: "Spec " must not find the COM1 stored under
            // Spec.
            EXPECT_FALSE(file.Value(c.section, c.key)) << c.what;
        }
        // A refused edit must leave no trace, not even a section header added before the key or
        // value was checked.
        EXPECT_EQ(file.Bytes(), before) << c.what;
    }
}
