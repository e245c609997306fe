// The entry of one task library; TASK_LIBRARY and TASK_TITLE name the task.

#include "Application.h"
#include "TaskDialog.h"
#include "TaskModule.h"

namespace {
constexpr TaskDescription kTask{TASK_LIBRARY, TASK_TITLE};
} // namespace

extern "C" TASK_MODULE_EXPORT ModuleContext TaskModuleEntry(ModuleContext context)
{
    try {
        const ScopedApplication application;
        if (!application.CanShowWidgets())
            return context;
        return RunTaskDialog(kTask, context);
    } catch (...) {
        return context; // nothing crosses the library's edge; the launcher keeps going
    }
}
