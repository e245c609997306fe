#pragma once

#include "TaskModule.h"

// Shows sample print for the record's settings file; the record goes back as it came.
ModuleContext RunSamplePrint(const ModuleContext &received);
