#pragma once
// An ordered list of layer stacks painted into a target image over a rectangle. The stacks'
// rectangles are relative to the rectangle's top-left corner.
//
// Painting works on an off-screen buffer that starts as a copy of the target's pixels; each
// stack draws anti-aliased, clipped to its rectangle, its outline last; a stack's rendering is
// kept and reused until the stack is marked for drawing anew; the buffer is copied back.
//
// When no stack needs drawing and the stacks cover the whole rectangle, the result cannot differ
// from the last one, so the kept buffer is copied back at once. Such a buffer holds every
// stack's rendering at once, so its stacks keep no copies of their own (a window's background
// would be a megabyte) until one of them is marked for drawing anew alone: that repaint draws
// them all again, and from then on each keeps its rendering. A Style of one stack keeps no
// buffer (its stack's rendering serves), nor does one whose stacks drew nothing at all
// (transparent fills): there the target keeps its own pixels.

#include "LayerStack.h"

#include <QImage>
#include <QRect>

#include <vector>

class Style {
public:
    void AddStack(const uikit::LayerStack &stack);
    [[nodiscard]] std::size_t StackCount() const { return m_stacks.size(); }
    [[nodiscard]] const uikit::LayerStack &Stack(std::size_t index) const { return m_stacks.at(index); }
    [[nodiscard]] bool IsEmpty() const { return m_stacks.empty(); }
    void Clear();

    // Marks every stack, or one, for drawing anew at the next paint.
    void MarkForRedraw();
    void MarkForRedraw(std::size_t index);

    // `target` must be ARGB32 premultiplied (or RGB32); `rect` is clipped to it.
    void Paint(QImage &target, const QRect &rect);

private:
    [[nodiscard]] bool CanReuseBuffer(QSize size) const;
    [[nodiscard]] bool StacksCover(QSize size) const;

    std::vector<uikit::LayerStack> m_stacks;
    QImage m_buffer;
    bool m_covers = false;           // whether the stacks cover the whole of m_buffer
    bool m_marksStacksAlone = false; // a stack was marked on its own: each keeps its rendering
};
