#pragma once
// Shared by the six test task libraries and the launcher's tests: every call of a test task is
// written down, and each library returns what the test scripted for it.

#include "TaskModule.h"

#include <optional>
#include <string>
#include <vector>

#define TASK_RECORDER_EXPORT __attribute__((visibility("default")))

struct RecordedCall {
    std::string library;  // "Harnel"
    ModuleContext fields; // the record received, its path left empty
    std::string iniPath;
    int iniPathRefs; // how many strings shared the path while the task ran
};

// What a task returns: `fields` with the path received, or `iniPath` when given.
struct ScriptedReturn {
    ModuleContext fields;
    std::optional<std::string> iniPath;
};

TASK_RECORDER_EXPORT std::vector<RecordedCall> &RecordedCalls();
TASK_RECORDER_EXPORT void ScriptReturn(const std::string &library, const ScriptedReturn &scripted);
TASK_RECORDER_EXPORT void ResetTaskRecorder();

// Called by a test task: writes the call down and builds the record to return.
TASK_RECORDER_EXPORT ModuleContext RecordTaskCall(const char *library, const ModuleContext &received);
