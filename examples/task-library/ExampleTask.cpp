// An example task library, built from the kit's headers and nothing else:
//
//     c++ -shared -fPIC -I /usr/include/printer-setup-tools ExampleTask.cpp -o libHarnel.so
//     c++ -shared -fPIC $(pkg-config --cflags printer-setup-task-kit) ExampleTask.cpp -o libHarnel.so
//
// Put in the launcher's folder under the name of port set-up (libHarnel.so), it stands in for a
// printer that is always there: it says which settings file it was given, counts its runs in the
// record and returns it ready, which unlocks the four tasks that need a printer.
#include "TaskModule.h"

#include <cstdio>
#include <exception>

extern "C" TASK_MODULE_EXPORT ModuleContext TaskModuleEntry(ModuleContext context)
{
    try {
        // A copy shares the characters with the launcher's record; it is released before the
        // entry returns, so the launcher sees the same count as before the call.
        const CString settingsFile = context.iniPath;
        std::fprintf(stderr, "example task: settings file %s, run %u\n", settingsFile.GetString(),
                     static_cast<unsigned>(context.valueB + 1));

        context.valueB += 1;
        context.ready = 1;
        return context;
    } catch (const std::exception &) {
        // Nothing above throws; an entry still never lets an exception out to the launcher.
        context.ready = 0;
        return context;
    }
}
