// The entry of libWicken.so: network configuration.

#include "Application.h"
#include "NetworkSetup.h"
#include "TaskModule.h"

extern "C" TASK_MODULE_EXPORT ModuleContext TaskModuleEntry(ModuleContext context)
{
    try {
        const ScopedApplication application("Wicken");
        if (!application.CanShowWidgets())
            return context;
        return RunNetworkSetup(context, NetworkSetupServices::Machine());
    } catch (...) {
        return context; // nothing crosses the library's edge; the launcher keeps going
    }
}
