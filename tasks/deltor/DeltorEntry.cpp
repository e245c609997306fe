// The entry of libDeltor.so: printing a sample.

#include "SamplePrintTask.h"
#include "TaskEntryGuard.h"
#include "TaskModule.h"

extern "C" TASK_MODULE_EXPORT ModuleContext TaskModuleEntry(ModuleContext context)
{
    return GuardTaskEntry("Deltor", context, RunSamplePrint);
}
