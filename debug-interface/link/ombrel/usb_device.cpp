#include "debug-interface/link/ombrel/usb_device.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/text.h"

namespace kelmora::mendo {
namespace {

constexpr int kInterface = 0;
// Vendor requests to the device as a whole.
constexpr uint8_t kVendorToDevice = 0x40;
constexpr uint8_t kVendorToHost = 0xC0;
constexpr int kControl = 0;
constexpr int kBulkOut = 1;
constexpr int kBulkIn = 2;

}  // namespace

UsbLibrary::UsbLibrary(std::string_view name) : library_(name) {
    if (!library_) {
        error_ = library_.Error();
        return;
    }
    bound_ = library_.Bind(init, "libusb_init") && library_.Bind(exit, "libusb_exit")
        && library_.Bind(getDeviceList, "libusb_get_device_list")
        && library_.Bind(freeDeviceList, "libusb_free_device_list")
        && library_.Bind(getDeviceDescriptor, "libusb_get_device_descriptor")
        && library_.Bind(getConfigDescriptor, "libusb_get_config_descriptor")
        && library_.Bind(freeConfigDescriptor, "libusb_free_config_descriptor") && library_.Bind(open, "libusb_open")
        && library_.Bind(close, "libusb_close") && library_.Bind(claimInterface, "libusb_claim_interface")
        && library_.Bind(releaseInterface, "libusb_release_interface")
        && library_.Bind(controlTransfer, "libusb_control_transfer")
        && library_.Bind(bulkTransfer, "libusb_bulk_transfer") && library_.Bind(clearHalt, "libusb_clear_halt")
        && library_.Bind(resetDevice, "libusb_reset_device");
    if (!bound_) error_ = "a function is missing";
    library_.Bind(errorName_, "libusb_error_name");  // Only for the texts of the trace.
}

std::string UsbLibrary::ResultName(int result) const {
    if (result >= 0) return "OK";
    if (errorName_) return TextOf(errorName_(result)).data();
    return Format("error %d", result);
}

std::unique_ptr<UsbDevice> UsbDevice::Create(const UsbLibrary& usb, UsbIdentity identity) {
    std::unique_ptr<UsbDevice> device(new UsbDevice(usb));
    if (usb.init(&device->context_) != LIBUSB_SUCCESS) {
        device->context_ = nullptr;
        return nullptr;
    }
    const ssize_t count = usb.getDeviceList(device->context_, &device->list_);
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor{};
        if (usb.getDeviceDescriptor(device->list_[i], &descriptor) == LIBUSB_SUCCESS
            && descriptor.idVendor == identity.vendor && descriptor.idProduct == identity.product) {
            device->matches_.push_back(device->list_[i]);
        }
    }
    return device;
}

UsbDevice::~UsbDevice() {
    if (claimed_) usb_.releaseInterface(handle_, kInterface);
    if (handle_) usb_.close(handle_);
    if (list_) usb_.freeDeviceList(list_, 1);
    if (context_) usb_.exit(context_);
}

bool UsbDevice::Open() {
    if (handle_) return true;
    if (matches_.empty()) return false;
    lastDeviceResult_ = usb_.open(matches_.front(), &handle_);
    if (lastDeviceResult_ != LIBUSB_SUCCESS) {
        handle_ = nullptr;
        return false;
    }
    if (!FindEndpoints()) return true;  // The count tells the caller.
    lastDeviceResult_ = usb_.claimInterface(handle_, kInterface);
    claimed_ = lastDeviceResult_ == LIBUSB_SUCCESS;
    if (!claimed_) {
        usb_.close(handle_);
        handle_ = nullptr;
    }
    return claimed_;
}

bool UsbDevice::FindEndpoints() {
    endpointCount_ = 1;
    libusb_config_descriptor* config = nullptr;
    lastDeviceResult_ = usb_.getConfigDescriptor(matches_.front(), 0, &config);
    if (lastDeviceResult_ != LIBUSB_SUCCESS || !config) return false;
    if (config->bNumInterfaces > 0 && config->interface[0].num_altsetting > 0) {
        const libusb_interface_descriptor& setting = config->interface[0].altsetting[0];
        endpointCount_ += setting.bNumEndpoints;
        bool haveOut = false;
        bool haveIn = false;
        for (int i = 0; i < setting.bNumEndpoints; ++i) {
            const uint8_t address = setting.endpoint[i].bEndpointAddress;
            const bool in = (address & LIBUSB_ENDPOINT_IN) != 0;
            if (in && !std::exchange(haveIn, true)) addresses_[kBulkIn] = address;
            if (!in && !std::exchange(haveOut, true)) addresses_[kBulkOut] = address;
        }
        // Two bulk endpoints of one direction are no emulator either.
        if (endpointCount_ == kMaxEndpoints && !(haveIn && haveOut)) endpointCount_ = 0;
    }
    usb_.freeConfigDescriptor(config);
    return endpointCount_ == kMaxEndpoints;
}

int UsbDevice::ControlTransfer(Direction direction, uint8_t request, uint16_t value, uint16_t index,
                               std::span<uint8_t> data, unsigned timeoutMs) {
    if (!handle_) return LIBUSB_ERROR_NO_DEVICE;
    const uint8_t type = direction == Direction::ToDevice ? kVendorToDevice : kVendorToHost;
    const auto length = static_cast<uint16_t>(std::min<size_t>(data.size(), std::numeric_limits<uint16_t>::max()));
    const int result = usb_.controlTransfer(handle_, type, request, value, index, data.data(), length, timeoutMs);
    Remember(kControl, result);
    return result;
}

int UsbDevice::BulkTransfer(int endpoint, std::span<uint8_t> data, unsigned timeoutMs) {
    if (!handle_) return LIBUSB_ERROR_NO_DEVICE;
    if (endpoint != kBulkOut && endpoint != kBulkIn) return LIBUSB_ERROR_INVALID_PARAM;
    int moved = 0;
    const int result =
        usb_.bulkTransfer(handle_, addresses_[endpoint], data.data(), static_cast<int>(data.size()), &moved, timeoutMs);
    Remember(endpoint, result);
    // A time-out may still have moved some bytes; the caller sees a short transfer.
    return result == LIBUSB_SUCCESS || (result == LIBUSB_ERROR_TIMEOUT && moved > 0) ? moved : result;
}

void UsbDevice::ResetEndpoint(int endpoint) {
    if (handle_ && endpoint >= 0 && endpoint < kMaxEndpoints) usb_.clearHalt(handle_, addresses_[endpoint]);
}

void UsbDevice::ResetPort() {
    if (handle_) lastDeviceResult_ = usb_.resetDevice(handle_);
}

void UsbDevice::Remember(int endpoint, int result) {
    lastResults_[endpoint] = result;
}

std::string UsbDevice::StatusText() const {
    return usb_.ResultName(lastDeviceResult_);
}

std::string UsbDevice::EndpointStatusText(int endpoint) const {
    return endpoint >= 0 && endpoint < kMaxEndpoints ? usb_.ResultName(lastResults_[endpoint]) : "";
}

}  // namespace kelmora::mendo
