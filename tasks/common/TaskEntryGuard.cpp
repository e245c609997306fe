/*
 * Runs a task inside a scoped application and hands the caller's context back when widgets cannot
 * be shown or the task throws.
 */
#include "TaskEntryGuard.h"

#include "Application.h"

ModuleContext GuardTaskEntry(const char *applicationName, const ModuleContext &context,
                             ModuleContext (*task)(const ModuleContext &received))
{
    try {
        const ScopedApplication application(applicationName);
        if (!application.CanShowWidgets())
            return context;
        return task(context);
    } catch (...) {
        return context; // nothing crosses the library's edge; the launcher keeps going
    }
}
