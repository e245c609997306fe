// The exported entry of libLomex.so and the library's application object.
#include "Lomex.h"

#include "LomexApp.h"
#include "LomexModule.h"

namespace {

// Made at load. The last dialog and the module's own application are released at exit by the
// module itself (LomexModule.cpp), before Qt's globals go; never from a static destructor.
CLomexApp g_app;

} // namespace

extern "C" LOMEX_API unsigned char DLLfunc_Eth2_Setting(void)
{
    try {
        return RunEth2Setting();
    } catch (...) {
        return 0; // nothing may cross the library's boundary
    }
}
