// The entry of libCorvain.so: logo set-up.

#include "Application.h"
#include "LogoSetupTask.h"
#include "TaskModule.h"

extern "C" TASK_MODULE_EXPORT ModuleContext TaskModuleEntry(ModuleContext context)
{
    try {
        const ScopedApplication application("Corvain");
        if (!application.CanShowWidgets())
            return context;
        return RunLogoSetup(context);
    } catch (...) {
        return context; // nothing crosses the library's edge; the launcher keeps going
    }
}
