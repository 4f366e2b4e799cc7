#include "platform/host.h"

namespace kelmora::platform {

HostServices& OfferedServices() {
    static HostServices services;
    return services;
}

}  // namespace kelmora::platform

#ifdef _WIN32
#define HOST_EXPORT __declspec(dllexport)
#else
#define HOST_EXPORT __attribute__((visibility("default")))
#endif

extern "C" HOST_EXPORT const kelmora::platform::HostServices* KelmoraHostServices() {
    return &kelmora::platform::OfferedServices();
}
