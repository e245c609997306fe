/*
 * Merges printer replies into a list keyed by MAC: a repeated MAC refreshes its row in place, and
 * a new one is appended while the cap allows.
 */
#include "PrinterRows.h"

#include <algorithm>

namespace lomex {

std::optional<PrinterRows::Taken> PrinterRows::Take(const PrinterNetSettings &settings, const Ipv4Bytes &sender)
{
    const auto same = std::find_if(m_rows.begin(), m_rows.end(),
                                   [&settings](const FoundPrinter &row) { return row.settings.mac == settings.mac; });
    if (same != m_rows.end()) {
        // A printer answers from its own address: another address with the same MAC is another printer.
        auto &others = same->otherAddresses;
        // Answers from A, B, then A leave sender A and otherAddresses {B}: the old sender goes in
        // once, the new one comes out.
        if (same->sender != sender && std::find(others.begin(), others.end(), same->sender) == others.end()) {
            others.push_back(same->sender);
        }
        same->settings = settings;
        same->sender = sender;
        std::erase(same->otherAddresses, sender);
        return Taken{static_cast<std::size_t>(same - m_rows.begin()), false};
    }
    // Tested after the lookup, so a full list still updates its rows.
    if (m_cap != 0 && m_rows.size() >= m_cap) {
        m_truncated = true;
        return std::nullopt;
    }
    m_rows.push_back({settings, sender, {}});
    return Taken{m_rows.size() - 1, true};
}

} // namespace lomex
