// The entry of libHarnel.so: port set-up.

#include "Application.h"
#include "PortSetup.h"
#include "TaskModule.h"

extern "C" TASK_MODULE_EXPORT ModuleContext TaskModuleEntry(ModuleContext context)
{
    try {
        const ScopedApplication application("Harnel");
        if (!application.CanShowWidgets())
            return context;
        return RunPortSetup(context, PortSetupServices::Machine());
    } catch (...) {
        return context; // nothing crosses the library's edge; the launcher keeps going
    }
}
