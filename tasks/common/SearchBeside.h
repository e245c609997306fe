#pragma once
// The network search of port set-up and network configuration, beside the window. The search has
// its own short time limit; a Cancel only drops what it finds.

#include "NetworkPrinters.h"
#include "TaskStyleDialog.h"

#include <functional>

// Runs `search` beside `dialog`'s window, then `show` with what it found on the window's thread;
// when cancelled, or when the search failed, the static `resultControl` says so instead.
void SearchBeside(TaskStyleDialog &dialog, int resultControl, std::function<tasks::NetworkSearch()> search,
                  std::function<void(const tasks::NetworkSearch &)> show);
