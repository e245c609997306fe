// The entry of libGrivel.so: the settings the printer keeps.

#include "TaskEntryGuard.h"
#include "TaskModule.h"
#include "UserSetupTask.h"

extern "C" TASK_MODULE_EXPORT ModuleContext TaskModuleEntry(ModuleContext context)
{
    return GuardTaskEntry("Grivel", context, RunUserSetup);
}
