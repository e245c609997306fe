// Converting an 80 mm logo (576 x 400 dots): each way to black and white against a plain
// per-dot threshold pass over the same grey picture, alternating, medians of many runs; and the
// whole conversion from a picture, with the time the serial line itself needs for the result.
//
//   dither_bench [runs]      (default 41)

#include "LogoPicture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <class F> double MillisecondsOf(F &&work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A photo-like grey picture: a diagonal gradient with noise, so no method meets a flat case.
logo::GreyImage Sample(int width, int height)
{
    logo::GreyImage grey{width, height, {}};
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-24, 24);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            grey.levels.push_back(
                static_cast<std::uint8_t>(std::clamp((x + y) * 255 / (width + height) + noise(random), 0, 255)));
    }
    return grey;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 41;
    const logo::GreyImage grey = Sample(logo::kDotsOn80mm, 400);

    std::printf("576 x 400 dots, %d runs each, alternating with the threshold pass\n", runs);
    std::printf("%-16s %10s %12s %8s\n", "method", "median ms", "threshold ms", "ratio");
    int blackDots = 0; // kept so the passes are not optimised away
    for (logo::Dither dither : {logo::Dither::FloydSteinberg, logo::Dither::Atkinson, logo::Dither::Ordered}) {
        std::vector<double> floor, method;
        for (int run = 0; run < runs; ++run) {
            floor.push_back(MillisecondsOf([&] { blackDots += logo::ToMono(grey, logo::Dither::Threshold).rows[0]; }));
            method.push_back(MillisecondsOf([&] { blackDots += logo::ToMono(grey, dither).rows[0]; }));
        }
        std::printf("%-16s %10.3f %12.3f %8.2f  (goal at most 3)\n", logo::DitherName(dither), Median(method),
                    Median(floor), Median(method) / Median(floor));
    }

    // The whole conversion: a 1200 x 833 picture scaled to the paper, adjusted, dithered.
    QImage picture(1200, 833, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), QLinearGradient(0, 0, 1200, 833));
    painter.end();
    std::vector<double> whole;
    std::size_t bytes = 0;
    for (int run = 0; run < runs; ++run) {
        whole.push_back(MillisecondsOf([&] {
            logo::LogoOptions options;
            options.dither = logo::Dither::FloydSteinberg;
            options.brightness = 10;
            options.contrast = 20;
            bytes = logo::ToLogo(picture, options).rows.size();
        }));
    }
    std::printf("picture 1200 x 833 to 576 dots, Floyd-Steinberg: median %.2f ms for %zu bytes of dots\n",
                Median(whole), bytes);
    // 10 bits a byte on the line (start, 8 data, stop).
    for (int baud : {9600, 38400, 115200})
        std::printf("  the line itself at %6d baud: %.2f s\n", baud, static_cast<double>(bytes) * 10 / baud);
    return blackDots == -1 ? 1 : 0;
}
