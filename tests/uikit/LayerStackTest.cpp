#include "LayerStack.h"
#include "ModuleImages.h"
#include "Style.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {
// Test pictures: 1 is 4 x 3 blue with a red top-left pixel; 2 is 16 x 16 green.
constexpr const char *kModule = "uikittest";
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kPaper = qRgb(10, 20, 30);

QImage paper(int w = 20, int h = 20, QRgb colour = kPaper)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

QImage paintStack(const uikit::LayerStack &stack, QImage target = paper())
{
    Style style;
    style.AddStack(stack);
    style.Paint(target, target.rect());
    return target;
}

TEST(ModuleImages, PngDecodingIsAvailable)
{
    EXPECT_TRUE(uikit::PngDecodingAvailable());
    EXPECT_EQ(uikit::LoadModuleImage(kModule, 1).size(), QSize(4, 3));
}

TEST(LayerStack, MissingImageDrawsNothing)
{
    uikit::LayerStack stack(QRect(0, 0, 20, 20));
    stack.AddImage(kModule, 999);
    stack.AddImage("nosuchmodule", 1);
    stack.AddImage(nullptr, 1);
    EXPECT_EQ(paintStack(stack), paper());
}

TEST(LayerStack, SmallerImageKeepsItsSizeAtTheOffset)
{
    uikit::LayerStack stack(QRect(2, 2, 10, 10));
    stack.AddImage(kModule, 1, QPoint(1, 1));
    const QImage out = paintStack(stack);
    EXPECT_EQ(out.pixel(3, 3), kRed);
    EXPECT_EQ(out.pixel(6, 5), kBlue);
    EXPECT_EQ(out.pixel(7, 3), kPaper);
    EXPECT_EQ(out.pixel(3, 6), kPaper);
}

TEST(LayerStack, LargerImageIsScaledDownIntoTheStack)
{
    uikit::LayerStack stack(QRect(0, 0, 8, 4));
    stack.AddImage(kModule, 2);
    const QImage out = paintStack(stack);
    EXPECT_EQ(out.pixel(0, 0), kGreen);
    EXPECT_EQ(out.pixel(7, 3), kGreen);
    EXPECT_EQ(out.pixel(8, 0), kPaper);
    EXPECT_EQ(out.pixel(0, 4), kPaper);
}

TEST(LayerStack, DrawingIsClippedToTheStack)
{
    uikit::LayerStack stack(QRect(0, 0, 8, 8));
    stack.AddImage(kModule, 2, QPoint(6, 0));
    const QImage out = paintStack(stack);
    EXPECT_EQ(out.pixel(7, 0), kGreen);
    EXPECT_EQ(out.pixel(8, 0), kPaper);
    EXPECT_EQ(out.pixel(5, 0), kPaper);
}

TEST(LayerStack, OutlineIsDrawnLastOnTheOutermostPixels)
{
    uikit::LayerStack stack(QRect(1, 1, 6, 5));
    stack.SetOutline(1, 0xFF000000, 0xFF000000);
    stack.AddFill(0xFFFFFFFF);
    const QImage out = paintStack(stack);
    for (const QPoint edge : {QPoint(1, 1), QPoint(6, 1), QPoint(1, 5), QPoint(6, 5), QPoint(3, 1), QPoint(6, 3)})
        EXPECT_EQ(out.pixel(edge), qRgb(0, 0, 0)) << edge.x() << ',' << edge.y();
    EXPECT_EQ(out.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(out.pixel(0, 0), kPaper);
    EXPECT_EQ(out.pixel(7, 6), kPaper);
}

TEST(LayerStack, TransparentFillLeavesThePixels)
{
    uikit::LayerStack stack = uikit::LayerStack::ButtonBase(QRect(0, 0, 20, 20), 0x00000000);
    EXPECT_EQ(paintStack(stack), paper());
}

TEST(LayerStack, MergeKeepsTheFirstRectangleAndPutsItsLayersFirst)
{
    uikit::LayerStack image(QRect(0, 0, 3, 3));
    image.AddImage(kModule, 1);
    const uikit::LayerStack merged =
        uikit::LayerStack::Merge(uikit::LayerStack::ButtonBase(QRect(0, 0, 10, 10), 0xFFFF0000), image);
    EXPECT_EQ(merged.Rect(), QRect(0, 0, 10, 10));
    const QImage out = paintStack(merged);
    EXPECT_EQ(out.pixel(0, 0), kRed);
    EXPECT_EQ(out.pixel(3, 2), kBlue); // the image keeps its own 4 x 3 in the larger stack
    EXPECT_EQ(out.pixel(9, 9), kRed);  // the fill, under the image
    EXPECT_EQ(out.pixel(10, 10), kPaper);
}

TEST(Style, StackRenderingIsReusedUntilMarked)
{
    Style style;
    uikit::LayerStack veil(QRect(0, 0, 10, 20));
    veil.AddFill(0x80000000); // half-transparent black over whatever lies beneath
    style.AddStack(veil);

    QImage target = paper(20, 20, qRgb(255, 255, 255));
    style.Paint(target, target.rect());
    const QRgb overWhite = target.pixel(0, 0);

    target.fill(qRgb(255, 0, 0));
    style.Paint(target, target.rect());
    EXPECT_EQ(target.pixel(0, 0), overWhite) << "the kept rendering is copied";
    EXPECT_EQ(target.pixel(15, 0), qRgb(255, 0, 0)) << "outside every stack the target's pixels stay";

    style.MarkForRedraw();
    target.fill(qRgb(255, 0, 0));
    style.Paint(target, target.rect());
    EXPECT_EQ(qGreen(target.pixel(0, 0)), 0);
    EXPECT_GT(qRed(target.pixel(0, 0)), 100) << "drawn anew over the red target";
}

// A fill over the whole 20 x 20 target, then a green picture at (5, 5).
Style fillUnderSpot(QRgb fill)
{
    Style style;
    uikit::LayerStack ground(QRect(0, 0, 20, 20));
    ground.AddFill(fill);
    style.AddStack(ground);
    uikit::LayerStack spot(QRect(5, 5, 5, 5));
    spot.AddImage(kModule, 2);
    style.AddStack(spot);
    return style;
}

TEST(Style, MarkingOneStackRedrawsOnlyThatOne)
{
    Style style = fillUnderSpot(0xFFFFFFFF);

    QImage target = paper();
    style.Paint(target, target.rect());
    EXPECT_EQ(target.pixel(6, 6), kGreen);

    style.MarkForRedraw(1);
    style.Paint(target, target.rect());
    EXPECT_EQ(target.pixel(6, 6), kGreen);
    EXPECT_EQ(target.pixel(0, 0), qRgb(255, 255, 255));
}

// Stacks that cover the whole target share the kept buffer and keep no copies of their own,
// until one of them is marked alone: that repaint draws every stack again, later ones only the
// marked one. A half-transparent first stack shows which: drawn again, it darkens the target as
// it is now; copied, it brings back the pixels of its first drawing.
TEST(Style, CoveringStacksKeepTheirOwnRenderingsOnceOneIsMarkedAlone)
{
    Style style = fillUnderSpot(0x80000000);
    const auto veiled = [](QRgb under) {
        QImage one = paper(1, 1, under);
        uikit::LayerStack stack(QRect(0, 0, 1, 1));
        stack.AddFill(0x80000000);
        return paintStack(stack, one).pixel(0, 0);
    };

    QImage target = paper(20, 20, qRgb(255, 255, 255));
    style.Paint(target, target.rect());
    ASSERT_EQ(target.pixel(0, 0), veiled(qRgb(255, 255, 255)));
    EXPECT_FALSE(style.Stack(0).HasRenderingFor(target.size())) << "the buffer holds it";

    style.MarkForRedraw(1);
    target = paper(20, 20, kRed);
    style.Paint(target, target.rect());
    EXPECT_EQ(target.pixel(0, 0), veiled(kRed)) << "drawn again";
    EXPECT_EQ(target.pixel(6, 6), kGreen);
    EXPECT_TRUE(style.Stack(0).HasRenderingFor(target.size()));

    style.MarkForRedraw(1);
    target = paper(20, 20, kGreen);
    style.Paint(target, target.rect());
    EXPECT_EQ(target.pixel(0, 0), veiled(kRed)) << "its kept rendering";
    EXPECT_EQ(target.pixel(6, 6), kGreen);
}

// Repaints over a target that changed since the first paint: what each stack's layers drew comes
// back, every other pixel is the target's as it is now.
TEST(Style, RepaintRestoresOnlyWhatTheLayersDrew)
{
    struct Case {
        const char *name;
        uikit::LayerStack stack;
        QPoint drawn;     // a pixel the stack drew
        QRgb drawnColour; // and its colour
        QPoint untouched; // a pixel of the stack's rectangle that no layer drew
    };
    uikit::LayerStack label(QRect(0, 0, 10, 20)); // a label's stack: a small picture, a large rectangle
    label.AddImage(kModule, 1);
    uikit::LayerStack face(QRect(0, 0, 20, 20)); // a button's look: the whole target, one stack
    face.AddImage(kModule, 1);
    uikit::LayerStack frame(QRect(0, 0, 10, 20)); // fills only: drawn again, not kept
    frame.AddFill(0xFF000000);
    frame.AddFill(0x00000000);
    frame.SetOutline(1, 0xFFFFFFFF, 0xFFFFFFFF);
    const Case cases[] = {
        {"label", label, QPoint(0, 0), kRed, QPoint(5, 10)},
        {"face", face, QPoint(0, 0), kRed, QPoint(10, 10)},
        {"frame", frame, QPoint(0, 0), qRgb(255, 255, 255), QPoint(-1, -1)},
        {"transparent base", uikit::LayerStack::ButtonBase(QRect(0, 0, 20, 20), 0x00000000), QPoint(-1, -1), 0,
         QPoint(5, 5)},
    };
    for (const Case &c : cases) {
        Style style;
        style.AddStack(c.stack);
        QImage target = paper();
        style.Paint(target, target.rect());
        for (const QRgb now : {kGreen, kBlue}) { // twice: the second repaint starts from the first's
            target.fill(now);
            style.Paint(target, target.rect());
            if (c.drawn.x() >= 0) {
                EXPECT_EQ(target.pixel(c.drawn), c.drawnColour) << c.name;
            }
            if (c.untouched.x() >= 0) {
                EXPECT_EQ(target.pixel(c.untouched), now) << c.name;
            }
            EXPECT_EQ(target.pixel(15, 0), now) << c.name << ": drawn by no layer";
        }
    }
    uikit::LayerStack inside(QRect(1, 1, 8, 18));
    inside.AddFill(0xFF0000FF);
    Style framed;
    framed.AddStack(frame);
    framed.AddStack(inside);
    QImage target = paper();
    framed.Paint(target, target.rect());
    framed.MarkForRedraw(1);
    target.fill(kGreen);
    framed.Paint(target, target.rect());
    EXPECT_EQ(target.pixel(0, 5), qRgb(255, 255, 255)) << "the frame's outline, drawn again under the marked stack";
    EXPECT_EQ(target.pixel(5, 5), kBlue);
}

// Painted over the whole target, the Style and the target share one image: a change to either
// must not show in the other.
TEST(Style, KeptBufferOutlivesChangesToTheTarget)
{
    Style style;
    uikit::LayerStack ground(QRect(0, 0, 20, 20));
    ground.AddFill(0xFFFFFFFF);
    style.AddStack(ground);
    uikit::LayerStack spot(QRect(2, 2, 4, 3));
    spot.AddImage(kModule, 1);
    style.AddStack(spot);
    QImage target = paper();
    style.Paint(target, target.rect());
    const QImage first = target.copy();

    target.fill(kGreen);
    QImage other = paper();
    style.Paint(other, other.rect());
    EXPECT_EQ(other, first) << "the kept buffer took none of the target's later change";
    other.fill(kBlue);
    style.Paint(target, target.rect());
    EXPECT_EQ(target, first);
}

TEST(Style, PaintsIntoARectangleOfTheTarget)
{
    Style style;
    uikit::LayerStack stack(QRect(0, 0, 4, 3));
    stack.AddImage(kModule, 1);
    style.AddStack(stack);
    QImage target = paper();
    style.Paint(target, QRect(10, 10, 5, 5));
    EXPECT_EQ(target.pixel(10, 10), kRed);
    EXPECT_EQ(target.pixel(13, 12), kBlue);
    EXPECT_EQ(target.pixel(0, 0), kPaper);
    EXPECT_EQ(target.pixel(14, 14), kPaper);
}
} // namespace
