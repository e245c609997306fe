#pragma once

#include "TaskModule.h"

// Shows logo set-up for the record's settings file; the record goes back as it came.
ModuleContext RunLogoSetup(const ModuleContext &received);
