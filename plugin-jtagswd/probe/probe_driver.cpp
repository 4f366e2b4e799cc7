#include "plugin-jtagswd/probe/probe_driver.h"

#include <utility>

#include "common/error_log.h"
#include "platform/library.h"

namespace kelmora::jtagswd {
namespace {

using platform::Library;

class DravikDriver final : public ProbeDriver {
public:
    /// Takes the library over if it has all the functions.
    bool Adopt(Library& library) {
        const bool complete = library.Bind(reenumerate_, "Dravik_Reenumerate")
            && library.Bind(count_, "Dravik_GetNbDevices") && library.Find<void()>("Dravik_GetDeviceInfo")
            && library.Bind(open_, "Dravik_OpenDevice") && library.Bind(close_, "Dravik_CloseDevice")
            && library.Bind(send_, "Dravik_SendCommand");
        if (complete) std::swap(library_, library);
        return complete;
    }

    int Enumerate() override { return reenumerate_(kInterfaceId, 0); }
    int CountProbes() override { return count_(kInterfaceId); }
    int Open(int instance) override { return open_(kInterfaceId, instance, kShared, &handle_); }
    int Close() override { return handle_ ? close_(std::exchange(handle_, nullptr)) : kDravikSuccess; }
    int Send(probe_request_t& request) override { return send_(handle_, &request, kDravikTimeoutMs); }

private:
    static constexpr int kInterfaceId = 0;
    static constexpr int kShared = 0;

    Library library_;
    decltype(&Dravik_Reenumerate) reenumerate_ = nullptr;
    decltype(&Dravik_GetNbDevices) count_ = nullptr;
    decltype(&Dravik_OpenDevice) open_ = nullptr;
    decltype(&Dravik_CloseDevice) close_ = nullptr;
    decltype(&Dravik_SendCommand) send_ = nullptr;
    void* handle_ = nullptr;
};

class MassStorageDriver final : public ProbeDriver {
public:
    bool Adopt(Library& library) {
        const bool complete = library.Bind(reenumerate_, "ZvMass_Enum_Reenumerate")
            && library.Bind(count_, "ZvMass_Enum_GetNbDevices") && library.Bind(getDevice_, "ZvMass_Enum_GetDevice")
            && library.Find<void()>("ZvMass_GetDeviceInfo") && library.Bind(open_, "ZvMass_OpenDevice")
            && library.Bind(close_, "ZvMass_CloseDevice") && library.Bind(send_, "ZvMass_SendCommand");
        if (complete) std::swap(library_, library);
        return complete;
    }

    int Enumerate() override {
        reenumerate_();  // Its result means nothing in this flavour.
        return kDravikSuccess;
    }
    int CountProbes() override { return count_(); }
    int Open(int instance) override {
        getDevice_(instance, &device_);
        return open_(device_, &handle_) == kDravikSuccess ? kDravikSuccess : 0;
    }
    int Close() override {
        return device_ && handle_ ? close_(device_, std::exchange(handle_, nullptr)) : kDravikSuccess;
    }
    int Send(probe_request_t& request) override { return send_(device_, handle_, &request, kDravikTimeoutMs); }

private:
    Library library_;
    decltype(&ZvMass_Enum_Reenumerate) reenumerate_ = nullptr;
    decltype(&ZvMass_Enum_GetNbDevices) count_ = nullptr;
    decltype(&ZvMass_Enum_GetDevice) getDevice_ = nullptr;
    decltype(&ZvMass_OpenDevice) open_ = nullptr;
    decltype(&ZvMass_CloseDevice) close_ = nullptr;
    decltype(&ZvMass_SendCommand) send_ = nullptr;
    void* device_ = nullptr;
    void* handle_ = nullptr;
};

template <typename Flavour>
std::unique_ptr<ProbeDriver> Bind(Library& library) {
    auto driver = std::make_unique<Flavour>();
    return driver->Adopt(library) ? std::move(driver) : nullptr;
}

}  // namespace

std::unique_ptr<ProbeDriver> ProbeDriver::Load(const platform::Path& folder) {
    Library library(platform::PathToText(folder / kDravikDriverName));
    if (!library) library = Library(kDravikDriverName);
    if (!library) {
        ErrorLog().Print("Failure loading %s", kDravikDriverName);
        return nullptr;
    }
    ErrorLog().Print("%s loaded", kDravikDriverName);

    auto driver = Bind<DravikDriver>(library);
    return driver ? std::move(driver) : Bind<MassStorageDriver>(library);
}

}  // namespace kelmora::jtagswd
