#include "SetupServices.h"

#include "NabrelLibrary.h"

namespace lomex {
namespace {

SetupServices &Services()
{
    static SetupServices services;
    return services;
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
