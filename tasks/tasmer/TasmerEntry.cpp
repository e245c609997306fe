// The entry of libTasmer.so: downloading firmware.

#include "FirmwareDownloadTask.h"
#include "TaskEntryGuard.h"
#include "TaskModule.h"

extern "C" TASK_MODULE_EXPORT ModuleContext TaskModuleEntry(ModuleContext context)
{
    return GuardTaskEntry("Tasmer", context, RunFirmwareDownload);
}
