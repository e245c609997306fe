// printer-cli's progress bar: what reaches standard error, for uploads short and long, on a
// terminal and elsewhere.
#include "ProgressBar.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using printer::cli::Clock;
using printer::cli::ProgressBar;

TEST(ProgressBar, ShownOnlyOnATerminalAndOnlyOnceTheUploadTookASecond)
{
    struct Step {
        std::chrono::milliseconds at; // since the upload started
        std::size_t done;
    };
    const std::string half = "\rlogo [###############---------------]  50%  1024 of 2048 bytes";
    const std::string whole = "\rlogo [##############################] 100%  2048 of 2048 bytes";
    const struct {
        const char *name;
        bool terminal;
        std::vector<Step> steps;
        std::string shown;
    } cases[] = {
        {"done within a second", true, {{0ms, 512}, {500ms, 1024}, {900ms, 2048}}, ""},
        {"not a terminal", false, {{0ms, 512}, {1500ms, 1024}, {3000ms, 2048}}, ""},
        {"a long upload", true, {{500ms, 512}, {1500ms, 1024}, {3000ms, 2048}}, half + whole + "\n"},
        // Redrawn a few times a second at most, but the end always.
        {"many pieces at once", true, {{1500ms, 1024}, {1510ms, 1536}, {1520ms, 2048}}, half + whole + "\n"},
    };
    for (const auto &c : cases) {
        std::ostringstream out;
        {
            const auto start = Clock::now();
            ProgressBar bar("logo", out, c.terminal, start);
            for (const Step &step : c.steps)
                bar.Update(step.done, 2048, start + step.at);
        }
        EXPECT_EQ(out.str(), c.shown) << c.name;
    }
}
