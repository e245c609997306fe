// The entry of libHarnel.so: port set-up.

#include "PortSetup.h"
#include "TaskEntryGuard.h"
#include "TaskModule.h"

// C linkage keeps the exported name unmangled; port set-up runs inside the guard, with the
// machine's own searches.
extern "C" TASK_MODULE_EXPORT ModuleContext TaskModuleEntry(ModuleContext context)
{
    return GuardTaskEntry("Harnel", context, [](const ModuleContext &received) {
        return RunPortSetup(received, PortSetupServices::Machine());
    });
}
