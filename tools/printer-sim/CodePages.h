#pragma once
// The characters a printer gives the bytes of text: the upper half from the code page ESC t
// chose, twelve ASCII positions from the international character set ESC R chose.

#include <array>
#include <map>

namespace printersim {

class CharacterTable {
public:
    CharacterTable();

    // False, with the page kept, when the printer has no page `n`.
    bool SelectPage(unsigned n);
    // False, with the set kept, when the printer has no set `n`.
    bool SelectCountry(unsigned n);

    int Page() const { return m_pageNumber; }
    int Country() const { return m_country; }

    // The character `byte` prints (a text byte, 0x20 and up); U+0020 where the page has none.
    char32_t Character(unsigned char byte) const;

    // Back to page 0 and the U.S.A. set, as ESC @ does.
    void Reset();

private:
    using UpperHalf = std::array<char32_t, 128>;

    std::map<unsigned, UpperHalf> m_pages; // built when first chosen
    UpperHalf m_page{};
    int m_pageNumber = 0;
    int m_country = 0;
};

} // namespace printersim
