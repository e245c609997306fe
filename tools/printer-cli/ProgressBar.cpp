#include "ProgressBar.h"

#include <algorithm>
#include <chrono>

namespace printer::cli {
namespace {

// An upload this short is over before a bar would tell anything.
constexpr std::chrono::seconds kShownAfter{1};
// Often enough to see it move, rarely enough not to flood a slow terminal.
constexpr std::chrono::milliseconds kRedrawEvery{100};
constexpr std::size_t kBarWidth = 30;

} // namespace

std::string FormatProgressBar(const std::string &what, std::size_t done, std::size_t total, std::size_t width)
{
    const std::size_t shown = std::min(done, total);
    const std::size_t marks = total == 0 ? width : shown * width / total;
    const std::size_t percent = total == 0 ? 100 : shown * 100 / total;
    std::string percentText = std::to_string(percent) + "%";
    percentText.insert(0, 4 - std::min<std::size_t>(4, percentText.size()), ' ');
    return what + " [" + std::string(marks, '#') + std::string(width - marks, '-') + "] " + percentText + "  " +
           std::to_string(shown) + " of " + std::to_string(total) + " bytes";
}

ProgressBar::ProgressBar(std::string what, std::ostream &out, bool terminal, Clock::time_point start)
    : m_what(std::move(what)), m_out(out), m_terminal(terminal), m_start(start)
{
}

ProgressBar::~ProgressBar()
{
    if (m_drawn)
        m_out << '\n' << std::flush;
}

void ProgressBar::Update(std::size_t done, std::size_t total, Clock::time_point now)
{
    if (!m_terminal || now - m_start < kShownAfter)
        return;
    // The last state is always drawn, so a finished bar says all of it.
    if (m_drawn && done < total && now - m_drawnAt < kRedrawEvery)
        return;
    m_out << '\r' << FormatProgressBar(m_what, done, total, kBarWidth) << std::flush;
    m_drawn = true;
    m_drawnAt = now;
}

} // namespace printer::cli
