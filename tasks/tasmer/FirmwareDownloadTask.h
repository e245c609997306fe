#pragma once

#include "TaskModule.h"

// Shows firmware download for the record's settings file; the record goes back as it came.
ModuleContext RunFirmwareDownload(const ModuleContext &received);
