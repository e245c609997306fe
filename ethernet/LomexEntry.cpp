// The exported entry of libLomex.so and the library's application object.
#include "Lomex.h"

#include "LomexApp.h"
#include "LomexModule.h"

namespace {

// Made at load and gone at unload, the last dialog and the module's own application with it.
struct LomexLibrary {
    CLomexApp app;
    ~LomexLibrary() { ReleaseModuleState(); }
} g_library;

} // namespace

extern "C" LOMEX_API unsigned char DLLfunc_Eth2_Setting(void)
{
    try {
        return RunEth2Setting();
    } catch (...) {
        return 0; // nothing may cross the library's boundary
    }
}
