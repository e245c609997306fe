#pragma once

#include "TaskModule.h"

// Shows user set-up for the record's settings file; the record goes back as it came.
ModuleContext RunUserSetup(const ModuleContext &received);
