#pragma once

#include "PrinterNetSettings.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace lomex {

// One printer as a search found it: its latest answer and where that came from.
struct FoundPrinter {
    PrinterNetSettings settings;
    Ipv4Bytes sender{};
    // Other addresses answered with the same MAC: two printers share it, and a change by MAC
    // would reach both.
    std::vector<Ipv4Bytes> otherAddresses{};
};

// The printers of one search, one row per MAC in the order they first answered.
class PrinterRows {
public:
    // `cap` rows at most; 0 for no cap.
    explicit PrinterRows(std::size_t cap) : m_cap(cap) {}

    struct Taken {
        std::size_t index = 0;
        bool added = false; // a new row; otherwise the row at index now holds the latest answer
    };
    // A well-formed reply; nothing when the cap kept it out.
    std::optional<Taken> Take(const PrinterNetSettings &settings, const Ipv4Bytes &sender);

    const std::vector<FoundPrinter> &Rows() const { return m_rows; }
    std::vector<FoundPrinter> TakeRows() { return std::move(m_rows); }
    // True once a printer was left out for the cap.
    bool Truncated() const { return m_truncated; }

private:
    std::size_t m_cap;
    bool m_truncated = false;
    std::vector<FoundPrinter> m_rows;
};

} // namespace lomex
