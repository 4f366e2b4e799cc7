#pragma once

#include <memory>

#include "common/dravik_driver.h"
#include "platform/paths.h"

namespace kelmora::jtagswd {

/// The probe's driver library, in whichever flavour it has. Results are the driver's own.
class ProbeDriver {
public:
    /// From `folder`, or else from the system. Null when there is no library, or it has neither flavour complete.
    static std::unique_ptr<ProbeDriver> Load(const platform::Path& folder);

    virtual ~ProbeDriver() = default;

    virtual int Enumerate() = 0;
    virtual int CountProbes() = 0;
    virtual int Open(int instance) = 0;
    virtual int Close() = 0;
    virtual int Send(probe_request_t& request) = 0;
};

}  // namespace kelmora::jtagswd
