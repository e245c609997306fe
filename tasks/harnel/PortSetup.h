#pragma once

#include "PortSetupDlg.h"
#include "TaskModule.h"

// Shows port set-up for the record's settings file. OK: the record with `ready` 1 when the
// printer answered and its port was saved, else 0. Cancel: the record as it came.
ModuleContext RunPortSetup(const ModuleContext &received, PortSetupServices services);
