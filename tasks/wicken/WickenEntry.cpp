// The entry of libWicken.so: network configuration.

#include "NetworkSetup.h"
#include "TaskEntryGuard.h"
#include "TaskModule.h"

extern "C" TASK_MODULE_EXPORT ModuleContext TaskModuleEntry(ModuleContext context)
{
    // Binds the machine's own services, leaving a function of the record alone for the guard to
    // run.
    return GuardTaskEntry("Wicken", context, [](const ModuleContext &received) {
        return RunNetworkSetup(received, NetworkSetupServices::Machine());
    });
}
