// A stand-in task library for the launcher's tests; TEST_TASK names it.

#include "TaskRecorder.h"

extern "C" TASK_MODULE_EXPORT ModuleContext TaskModuleEntry(ModuleContext context)
{
    return RecordTaskCall(TEST_TASK, context);
}
