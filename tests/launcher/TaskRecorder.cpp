/*
 * Keeps the recorded calls and the scripted returns in two function-local statics, which outlive
 * single tests until ResetTaskRecorder empties them. RecordTaskCall logs the call first, then
 * answers from the script, or echoes the received record if there is none.
 */
#include "TaskRecorder.h"

#include <map>

namespace {
std::map<std::string, ScriptedReturn> &Scripts()
{
    static std::map<std::string, ScriptedReturn> scripts;
    return scripts;
}
} // namespace

std::vector<RecordedCall> &RecordedCalls()
{
    static std::vector<RecordedCall> calls;
    return calls;
}

void ScriptReturn(const std::string &library, const ScriptedReturn &scripted)
{
    Scripts()[library] = scripted;
}

void ResetTaskRecorder()
{
    RecordedCalls().clear();
    Scripts().clear();
}

ModuleContext RecordTaskCall(const char *library, const ModuleContext &received)
{
    ModuleContext fields(received);
    // Must come before the count is read: this copy shares the path and would add one to it.
    fields.iniPath.Empty();
    RecordedCalls().push_back({library, fields, std::string(received.iniPath.view()), received.iniPath.GetRefCount()});

    const auto scripted = Scripts().find(library);
    if (scripted == Scripts().end())
        return received;
    ModuleContext result(scripted->second.fields);
    result.iniPath = scripted->second.iniPath ? CString(*scripted->second.iniPath) : received.iniPath;
    return result;
}
