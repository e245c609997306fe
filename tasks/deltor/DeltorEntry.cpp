// The entry of libDeltor.so: printing a sample.

#include "Application.h"
#include "SamplePrintTask.h"
#include "TaskModule.h"

extern "C" TASK_MODULE_EXPORT ModuleContext TaskModuleEntry(ModuleContext context)
{
    try {
        const ScopedApplication application("Deltor");
        if (!application.CanShowWidgets())
            return context;
        return RunSamplePrint(context);
    } catch (...) {
        return context; // nothing crosses the library's edge; the launcher keeps going
    }
}
