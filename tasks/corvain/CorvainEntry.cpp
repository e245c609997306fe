// The entry of libCorvain.so: logo set-up.

#include "LogoSetupTask.h"
#include "TaskEntryGuard.h"
#include "TaskModule.h"

extern "C" TASK_MODULE_EXPORT ModuleContext TaskModuleEntry(ModuleContext context)
{
    return GuardTaskEntry("Corvain", context, RunLogoSetup);
}
