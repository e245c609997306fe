#pragma once
// What every task library's entry does around its task: a QApplication when the caller has none,
// nothing when widgets cannot be made, and no exception out of the library.

#include "TaskModule.h"

ModuleContext GuardTaskEntry(const char *applicationName, const ModuleContext &context,
                             ModuleContext (*task)(const ModuleContext &received));
