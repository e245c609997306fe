#include "CodePages.h"

#include "CodePage853.h"

#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace printersim {
namespace {

// One iconv conversion from a code page to UTF-32, closed with the object.
class Iconv {
public:
    explicit Iconv(const char *from) : m_cd(::iconv_open("UTF-32LE", from)) {}
    ~Iconv()
    {
        if (Valid())
            ::iconv_close(m_cd);
    }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;

    bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // The character one byte stands for; none when the page leaves it out.
    std::optional<char32_t> Convert(unsigned char byte)
    {
        char in[1] = {static_cast<char>(byte)};
        unsigned char out[8] = {};
        char *inAt = in;
        auto *outAt = reinterpret_cast<char *>(out);
        std::size_t inLeft = sizeof in;
        std::size_t outLeft = sizeof out;
        ::iconv(m_cd, nullptr, nullptr, nullptr, nullptr); // no state carried from the last byte
        // The flush gives what a page that composes characters (CP1255) holds back for a mark.
        if (::iconv(m_cd, &inAt, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1) ||
            ::iconv(m_cd, nullptr, nullptr, &outAt, &outLeft) == static_cast<std::size_t>(-1) ||
            outLeft != sizeof out - 4)
            return std::nullopt;
        return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<std::uint32_t>(out[3]) << 24);
    }

private:
    iconv_t m_cd;
};

// ESC t n and the iconv name of the page; the pages iconv lacks are built below.
struct PageName {
    unsigned n;
    const char *iconv;
};
constexpr PageName kPages[] = {
    {0, "CP437"},   {2, "CP850"},       {3, "CP860"},        {4, "CP863"},   {5, "CP865"},   {11, "CP851"},
    {13, "CP857"},  {14, "CP737"},      {15, "ISO-8859-7"},  {16, "CP1252"}, {17, "CP866"},  {18, "CP852"},
    {19, "CP858"},  {33, "CP775"},      {34, "IBM855"},      {35, "IBM861"}, {36, "CP862"},  {37, "IBM864"},
    {38, "IBM869"}, {39, "ISO-8859-2"}, {40, "ISO-8859-15"}, {44, "CP1125"}, {45, "CP1250"}, {46, "CP1251"},
    {47, "CP1253"}, {48, "CP1254"},     {49, "CP1255"},      {50, "CP1256"}, {51, "CP1257"}, {53, "RK1048"},
};
constexpr unsigned kKatakana = 1;
constexpr unsigned kPc853 = 12;

// JIS X 0201's katakana, 0xA1 to 0xDF, are the half-width forms from U+FF61 on.
constexpr unsigned char kKatakanaFirst = 0xA1;
constexpr unsigned char kKatakanaLast = 0xDF;
constexpr char32_t kHalfwidthKatakana = 0xFF61;
// The page's graphics before them, 0x80 to 0x9F: blocks and box lines, which hosts print rules
// and table borders with (0x95 the horizontal line).
constexpr std::u32string_view kKatakanaGraphics = U"▁▂▃▄▅▆▇█▏▎▍▌▋▊▉┼┴┬┤├▔─│▕┌┐└┘╭╮╰╯";
static_assert(kKatakanaGraphics.size() == 0x20);

// ESC R: the twelve ASCII positions a country set replaces, and each set's characters there.
constexpr std::string_view kReplaced = "#$@[\\]^`{|}~";
constexpr std::u32string_view kCountries[] = {
    U"#$@[\\]^`{|}~", // 0 U.S.A.
    U"#$à°ç§^`éùè¨",  // 1 France
    U"#$§ÄÖÜ^`äöüß",  // 2 Germany
    U"£$@[\\]^`{|}~", // 3 U.K.
    U"#$@ÆØÅ^`æøå~",  // 4 Denmark I
    U"#¤ÉÄÖÅÜéäöåü",  // 5 Sweden
    U"#$@°\\é^ùàòèì", // 6 Italy
    U"₧$@¡Ñ¿^`¨ñ}~",  // 7 Spain I
    U"#$@[¥]^`{|}~",  // 8 Japan
    U"#¤ÉÆØÅÜéæøåü",  // 9 Norway
    U"#$ÉÆØÅÜéæøåü",  // 10 Denmark II
    U"#$á¡Ñ¿é`íñóú",  // 11 Spain II
    U"#$á¡Ñ¿éüíñóú",  // 12 Latin America
    U"#$@[₩]^`{|}~",  // 13 Korea
    U"#$ŽŠĐĆČžšđćč",  // 14 Slovenia/Croatia
    U"#¥@[\\]^`{|}~", // 15 China
    U"#₫@[\\]^`{|}~", // 16 Vietnam
    U"#$@[\\]^`{|}~", // 17 Arabia
};

std::optional<std::array<char32_t, 128>> BuildPage(unsigned n)
{
    std::array<char32_t, 128> page{};
    if (n == kPc853)
        return kCodePage853;
    if (n == kKatakana) {
        for (unsigned byte = 0x80; byte < 0xA0; ++byte)
            page[byte - 0x80] = kKatakanaGraphics[byte - 0x80];
        for (unsigned byte = kKatakanaFirst; byte <= kKatakanaLast; ++byte)
            page[byte - 0x80] = kHalfwidthKatakana + (byte - kKatakanaFirst);
        return page;
    }
    for (const PageName &name : kPages) {
        if (name.n != n)
            continue;
        Iconv iconv(name.iconv);
        if (!iconv.Valid())
            return std::nullopt; // a C library without it: as a printer without the page
        for (unsigned byte = 0x80; byte <= 0xFF; ++byte)
            page[byte - 0x80] = iconv.Convert(static_cast<unsigned char>(byte)).value_or(0);
        return page;
    }
    return std::nullopt;
}

} // namespace

CharacterTable::CharacterTable()
{
    Reset();
}

void CharacterTable::Reset()
{
    SelectPage(0);
    m_country = 0;
}

bool CharacterTable::SelectPage(unsigned n)
{
    auto found = m_pages.find(n);
    if (found == m_pages.end()) {
        const auto page = BuildPage(n);
        if (!page)
            return false;
        found = m_pages.emplace(n, *page).first;
    }
    m_page = found->second;
    m_pageNumber = static_cast<int>(n);
    return true;
}

bool CharacterTable::SelectCountry(unsigned n)
{
    if (n >= std::size(kCountries))
        return false;
    m_country = static_cast<int>(n);
    return true;
}

char32_t CharacterTable::Character(unsigned char byte) const
{
    if (byte >= 0x80) {
        const char32_t character = m_page[byte - 0x80];
        // Control characters and holes in the page print as a space.
        return character >= 0xA0 || (character >= 0x20 && character < 0x7F) ? character : U' ';
    }
    const std::size_t replaced = kReplaced.find(static_cast<char>(byte));
    if (replaced != std::string_view::npos)
        return kCountries[static_cast<std::size_t>(m_country)][replaced];
    return byte;
}

} // namespace printersim
