#include "SetupServices.h"

#include "NabrelLibrary.h"

namespace lomex {
namespace {

// Never destroyed: a static destructor would run after libNabrel.so's own port is gone. The
// dialog closes the link after each search and change instead (Eth2_SetUp.cpp).
SetupServices &Services()
{
    static auto *services = new SetupServices;
    return *services;
}

} // namespace

SetupServices CurrentSetupServices()
{
    SetupServices &services = Services();
    if (!services.link) {
        services.link = std::make_shared<NabrelLibrary>();
    }
    if (!services.clock) {
        services.clock = std::make_shared<SleepingClock>();
    }
    return services;
}

void SetSetupServices(SetupServices services)
{
    Services() = std::move(services);
}

} // namespace lomex
