#pragma once
// A search or a change waits on the network for seconds: it runs on a thread of its own while the
// window's thread keeps painting and answering (EXIT cancels). What the work shows or asks runs
// back on the window's thread, which is the only one that may touch a widget.

#include <QObject>

#include <functional>

// Runs `work` beside the window and returns once it has ended; the window's events are handled
// meanwhile.
void RunBesideWindow(const std::function<void()> &work);

// Runs `call` on the thread of `window` and waits for it; on that thread itself, at once.
void OnWindowThread(QObject *window, const std::function<void()> &call);
