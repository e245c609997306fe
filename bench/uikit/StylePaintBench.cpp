// Painting a 20-stack Style into a 656 x 411 target (the launcher's window): the first paint,
// a repaint from the kept renderings, and the floor, copying one ready image of that size.
#include "Style.h"

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {
constexpr int kWidth = 656;
constexpr int kHeight = 411;
constexpr const char *kModule = "benchui";

QImage makeTarget()
{
    QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::gray);
    return target;
}

// Frame, background, title bar, seven tiles and ten labels, as the launcher's skin lays them out.
Style makeStyle()
{
    Style style;
    uikit::LayerStack frame(QRect(0, 0, kWidth, kHeight));
    frame.AddFill(0xFF000000);
    frame.SetOutline(1, 0xFF000000, 0xFF000000);
    style.AddStack(frame);

    uikit::LayerStack background(QRect(2, 1, kWidth - 3, kHeight - 2));
    background.AddImage(kModule, 1);
    style.AddStack(background);

    uikit::LayerStack title(QRect(1, 1, kWidth - 2, 45));
    title.AddImage(kModule, 3);
    style.AddStack(title);

    for (int i = 0; i < 7; ++i) {
        uikit::LayerStack tile(QRect(44 + (i % 4) * 149, 68 + (i / 4) * 161, 122, 130));
        tile.AddFill(0x00000000);
        tile.AddImage(kModule, 2, QPoint(0, 0), i % 3 == 0 ? uikit::Effect::Greyscale : uikit::Effect::None);
        style.AddStack(tile);
    }
    for (int i = 0; i < 10; ++i) {
        uikit::LayerStack label(QRect(60 + (i % 5) * 120, 200 + (i / 5) * 170, kWidth - 61 - (i % 5) * 120, 40));
        label.AddImage(kModule, 2, QPoint(0, 0), uikit::Effect::Brighten);
        style.AddStack(label);
    }
    return style;
}

void BM_FirstPaint(benchmark::State &state)
{
    QImage target = makeTarget();
    for (auto _ : state) {
        Style style = makeStyle();
        style.Paint(target, target.rect());
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMicrosecond);

void BM_CachedRepaint(benchmark::State &state)
{
    QImage target = makeTarget();
    Style style = makeStyle();
    style.Paint(target, target.rect());
    for (auto _ : state) {
        style.Paint(target, target.rect());
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_CachedRepaint)->Unit(benchmark::kMicrosecond);

// One stack marked for drawing anew (a caption button after a frame change), the rest reused.
void BM_RepaintOneStackMarked(benchmark::State &state)
{
    QImage target = makeTarget();
    Style style = makeStyle();
    style.Paint(target, target.rect());
    for (auto _ : state) {
        style.MarkForRedraw(style.StackCount() - 1);
        style.Paint(target, target.rect());
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_RepaintOneStackMarked)->Unit(benchmark::kMicrosecond);

void BM_CopyFloor(benchmark::State &state)
{
    QImage target = makeTarget();
    QImage ready = makeTarget();
    ready.fill(Qt::darkGray);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, ready);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_CopyFloor)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
