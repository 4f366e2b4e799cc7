#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/usb_driver.h"
#include "debug-interface/settings/settings.h"
#include "platform/library.h"

namespace kelmora::mendo {

/// The USB library, loaded at run time with the few functions that the emulator's link needs.
class UsbLibrary {
public:
    explicit UsbLibrary(std::string_view name);

    /// Loaded, with every function bound.
    explicit operator bool() const { return bound_; }
    [[nodiscard]] const std::string& Error() const { return error_; }

    /// The library's name for a result code.
    [[nodiscard]] std::string ResultName(int result) const;

    decltype(libusb_init)* init = nullptr;
    decltype(libusb_exit)* exit = nullptr;
    decltype(libusb_get_device_list)* getDeviceList = nullptr;
    decltype(libusb_free_device_list)* freeDeviceList = nullptr;
    decltype(libusb_get_device_descriptor)* getDeviceDescriptor = nullptr;
    decltype(libusb_get_config_descriptor)* getConfigDescriptor = nullptr;
    decltype(libusb_free_config_descriptor)* freeConfigDescriptor = nullptr;
    decltype(libusb_open)* open = nullptr;
    decltype(libusb_close)* close = nullptr;
    decltype(libusb_claim_interface)* claimInterface = nullptr;
    decltype(libusb_release_interface)* releaseInterface = nullptr;
    decltype(libusb_control_transfer)* controlTransfer = nullptr;
    decltype(libusb_bulk_transfer)* bulkTransfer = nullptr;
    decltype(libusb_clear_halt)* clearHalt = nullptr;
    decltype(libusb_reset_device)* resetDevice = nullptr;

private:
    platform::Library library_;
    decltype(libusb_error_name)* errorName_ = nullptr;
    std::string error_;
    bool bound_ = false;
};

/// The emulators of one USB identity, and the first of them once it is open. The endpoint list holds the control
/// endpoint, then the bulk OUT and the bulk IN endpoint of the first interface.
class UsbDevice {
public:
    enum class Direction { ToDevice, ToHost };

    /// Null when the library cannot even look at the bus.
    static std::unique_ptr<UsbDevice> Create(const UsbLibrary& usb, UsbIdentity identity);
    ~UsbDevice();
    UsbDevice(const UsbDevice&) = delete;
    UsbDevice& operator=(const UsbDevice&) = delete;

    [[nodiscard]] int DeviceCount() const { return static_cast<int>(matches_.size()); }
    bool Open();
    [[nodiscard]] bool IsHandleValid() const { return handle_ != nullptr; }
    [[nodiscard]] int EndpointCount() const { return endpointCount_; }

    /// Gives the bytes moved, or a negative result of the library.
    int ControlTransfer(Direction direction, uint8_t request, uint16_t value, uint16_t index, std::span<uint8_t> data,
                        unsigned timeoutMs);
    int BulkTransfer(int endpoint, std::span<uint8_t> data, unsigned timeoutMs);

    void ResetEndpoint(int endpoint);
    void ResetPort();

    [[nodiscard]] std::string StatusText() const;
    [[nodiscard]] std::string EndpointStatusText(int endpoint) const;

private:
    explicit UsbDevice(const UsbLibrary& usb) : usb_(usb) {}
    bool FindEndpoints();
    void Remember(int endpoint, int result);

    static constexpr int kMaxEndpoints = 3;

    const UsbLibrary& usb_;
    libusb_context* context_ = nullptr;
    libusb_device** list_ = nullptr;
    std::vector<libusb_device*> matches_;
    libusb_device_handle* handle_ = nullptr;
    bool claimed_ = false;
    int endpointCount_ = 0;
    std::array<uint8_t, kMaxEndpoints> addresses_{};
    std::array<int, kMaxEndpoints> lastResults_{};
    int lastDeviceResult_ = 0;
};

}  // namespace kelmora::mendo
