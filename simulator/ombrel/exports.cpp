/*
 * Implements libusb's C functions over simulated devices, so that a host program written for
 * libusb can list, open and drive an Emulator without hardware. Listing, describing the
 * configuration and opening each read a Bench of their own, so they follow its settings at the
 * time of the call. Devices are reference counted: the list holds one reference and an open handle
 * another, so the list may be freed while the handle stays in use. Transfers pass from the handle
 * to its Emulator. Calls that allocate or transfer run inside Guarded, which turns an exception
 * into an error value before it can reach C code.
 */
#include <libusb.h>

#include <algorithm>
#include <array>
#include <memory>

#include "simulator/ombrel/emulator.h"

// The libusb functions that reach the simulated emulator. Its users may unload this library after our statics are
// gone, so everything they hold lives on the heap.

#ifndef OMBREL_USB_API
#define OMBREL_USB_API
#endif

// libusb declares this type without a body, so its content is free here. It gives the caller a
// pointer of its own to hand back to libusb_exit.
struct libusb_context {
    int unused = 0;
};

// The generation is fixed when the list is made and later becomes the product ID, even if the
// bench has changed since. The count starts at 1 for the list entry that creates the device.
struct libusb_device {
    uint32_t generation;
    uint8_t address;
    int references = 1;
};

// Holds one reference to the device, given back in libusb_close, and owns the emulator alone:
// opening the same device twice gives two separate emulators.
struct libusb_device_handle {
    libusb_device* device;
    std::unique_ptr<kelmora::sim::ombrel::Emulator> emulator;
};

namespace {

using kelmora::sim::Bench;
using kelmora::sim::ombrel::Emulator;
using kelmora::sim::ombrel::Identity;

// Caps what the bench may ask for: a setting of 40 still lists 16 devices.
constexpr size_t kMostDevices = 16;
// The packet size that USB 2.0 prescribes for bulk endpoints at high speed.
constexpr uint16_t kPacketSize = 512;

/// One block, so that freeing the configuration frees all that it points to.
struct ConfigurationBlock {
    // Must stay the first member: the caller gets a pointer to it, and
    // libusb_free_config_descriptor casts that pointer back to the block.
    libusb_config_descriptor config{};
    libusb_interface interface {};
    libusb_interface_descriptor setting{};
    // Its size also limits how many endpoints the bench can add.
    std::array<libusb_endpoint_descriptor, 8> endpoints{};
};

// Runs the body and gives its result, or `failure` if it throws anything at all. The type of
// `failure` is taken from the body and not deduced from the argument, which is why a plain nullptr
// or error code can be passed.
template <typename Body>
auto Guarded(Body body, decltype(body()) failure) noexcept {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

struct ErrorName {
    int code;
    const char* name;
    const char* text;
};
// LIBUSB_ERROR_OTHER must stay last, because FindError falls back on the final entry.
constexpr std::array kErrors{
    ErrorName{LIBUSB_SUCCESS, "LIBUSB_SUCCESS", "Success"},
    ErrorName{LIBUSB_ERROR_IO, "LIBUSB_ERROR_IO", "Input/Output Error"},
    ErrorName{LIBUSB_ERROR_INVALID_PARAM, "LIBUSB_ERROR_INVALID_PARAM", "Invalid parameter"},
    ErrorName{LIBUSB_ERROR_ACCESS, "LIBUSB_ERROR_ACCESS", "Access denied (insufficient permissions)"},
    ErrorName{LIBUSB_ERROR_NO_DEVICE, "LIBUSB_ERROR_NO_DEVICE", "No such device (it may have been disconnected)"},
    ErrorName{LIBUSB_ERROR_NOT_FOUND, "LIBUSB_ERROR_NOT_FOUND", "Entity not found"},
    ErrorName{LIBUSB_ERROR_BUSY, "LIBUSB_ERROR_BUSY", "Resource busy"},
    ErrorName{LIBUSB_ERROR_TIMEOUT, "LIBUSB_ERROR_TIMEOUT", "Operation timed out"},
    ErrorName{LIBUSB_ERROR_OVERFLOW, "LIBUSB_ERROR_OVERFLOW", "Overflow"},
    ErrorName{LIBUSB_ERROR_PIPE, "LIBUSB_ERROR_PIPE", "Pipe error"},
    ErrorName{LIBUSB_ERROR_INTERRUPTED, "LIBUSB_ERROR_INTERRUPTED", "System call interrupted (perhaps due to signal)"},
    ErrorName{LIBUSB_ERROR_NO_MEM, "LIBUSB_ERROR_NO_MEM", "Insufficient memory"},
    ErrorName{LIBUSB_ERROR_NOT_SUPPORTED, "LIBUSB_ERROR_NOT_SUPPORTED",
              "Operation not supported or unimplemented on this platform"},
    ErrorName{LIBUSB_ERROR_OTHER, "LIBUSB_ERROR_OTHER", "Other error"},
};

// The entry for the code, or the one for LIBUSB_ERROR_OTHER when the code is not in the table. A
// caller that must tell the two apart has to compare the entry's code with its own.
const ErrorName& FindError(int code) {
    const auto found = std::ranges::find(kErrors, code, &ErrorName::code);
    return found == kErrors.end() ? kErrors.back() : *found;
}

}  // namespace

extern "C" {

OMBREL_USB_API int LIBUSB_CALL libusb_init(libusb_context** context) {
    if (!context) return LIBUSB_SUCCESS;  // The default context needs no state of its own.
    *context = Guarded([] { return new libusb_context; }, nullptr);
    // A failed allocation leaves null in the caller's pointer, which libusb_exit accepts.
    return *context ? LIBUSB_SUCCESS : LIBUSB_ERROR_NO_MEM;
}

// The default context arrives as null, and deleting null does nothing.
OMBREL_USB_API void LIBUSB_CALL libusb_exit(libusb_context* context) {
    delete context;
}

OMBREL_USB_API const char* LIBUSB_CALL libusb_error_name(int code) {
    // For a code of 7, FindError gives the fallback entry, whose code is not 7, and so the name is
    // the unknown one.
    return code == LIBUSB_ERROR_OTHER || FindError(code).code == code ? FindError(code).name : "**UNKNOWN**";
}

// Unlike the name, the text of an unknown code is that of LIBUSB_ERROR_OTHER, so the result is
// never null.
OMBREL_USB_API const char* LIBUSB_CALL libusb_strerror(int code) {
    return FindError(code).text;
}

// Gives the number of devices or a negative error. The caller's pointer is set just on success,
// and the array then belongs to the caller until libusb_free_device_list.
OMBREL_USB_API ssize_t LIBUSB_CALL libusb_get_device_list(libusb_context* /*context*/, libusb_device*** list) {
    if (!list) return LIBUSB_ERROR_INVALID_PARAM;
    return Guarded(
        [list]() -> ssize_t {
            const Bench bench;
            if (bench.Text("UsbFault", "") == "enumeration") return LIBUSB_ERROR_IO;
            const size_t count = std::min<size_t>(bench.Number("Ombrels").value_or(1), kMostDevices);
            const Identity identity(bench);
            // One slot more than there are devices, and the parentheses zero them all: the null
            // left at the end is where libusb_free_device_list stops.
            auto* devices = new libusb_device*[count + 1]();
            for (size_t i = 0; i < count; ++i) {
                // Addresses start at 1, since USB keeps 0 for a device that has not been given
                // one. The cap on the count makes them fit a byte.
                devices[i] = new libusb_device{identity.generation, static_cast<uint8_t>(i + 1)};
            }
            *list = devices;
            return static_cast<ssize_t>(count);
        },
        LIBUSB_ERROR_NO_MEM);
}

// Returns its argument so that libusb_open can take the reference while it fills in the handle.
OMBREL_USB_API libusb_device* LIBUSB_CALL libusb_ref_device(libusb_device* device) {
    if (device) ++device->references;
    return device;
}

// Whoever gives back the last reference deletes the device, so the pointer must not be used after
// giving back one's own.
OMBREL_USB_API void LIBUSB_CALL libusb_unref_device(libusb_device* device) {
    if (device && --device->references == 0) delete device;
}

// With unreferenceDevices at zero only the array goes, and the caller keeps the references.
// Otherwise an opened device drops from 2 references to 1 and lives on with its handle.
OMBREL_USB_API void LIBUSB_CALL libusb_free_device_list(libusb_device** list, int unreferenceDevices) {
    if (!list) return;
    for (libusb_device** device = list; unreferenceDevices && *device; ++device) libusb_unref_device(*device);
    delete[] list;
}

// Needs no open handle, as everything comes from the device and constants. Fields that the
// initialiser leaves out, such as the string indexes, are zero.
OMBREL_USB_API int LIBUSB_CALL libusb_get_device_descriptor(libusb_device* device,
                                                            libusb_device_descriptor* descriptor) {
    if (!device || !descriptor) return LIBUSB_ERROR_INVALID_PARAM;
    *descriptor = libusb_device_descriptor{.bLength = LIBUSB_DT_DEVICE_SIZE,
                                           .bDescriptorType = LIBUSB_DT_DEVICE,
                                           .bcdUSB = 0x0200,
                                           .bDeviceClass = LIBUSB_CLASS_VENDOR_SPEC,
                                           .bMaxPacketSize0 = 64,
                                           .idVendor = Identity::kVendorId,
                                           .idProduct = static_cast<uint16_t>(device->generation),
                                           .bcdDevice = 0x0100,
                                           .bNumConfigurations = 1};
    return LIBUSB_SUCCESS;
}

// Builds config, interface, setting and endpoints in one block and links them by pointers into
// that same block, so it must not be copied or moved afterwards. The caller releases it with
// libusb_free_config_descriptor.
OMBREL_USB_API int LIBUSB_CALL libusb_get_config_descriptor(libusb_device* device, uint8_t index,
                                                            libusb_config_descriptor** config) {
    if (!device || !config) return LIBUSB_ERROR_INVALID_PARAM;
    if (index != 0) return LIBUSB_ERROR_NOT_FOUND;
    return Guarded(
        [config] {
            // The bench may take endpoints away, or add some, to make a board that the host must refuse.
            const size_t endpoints = Bench().Number("OmbrelEndpoints").value_or(3);
            auto* block = new ConfigurationBlock;
            // The number counts the control endpoint, which has no descriptor: the default of 3
            // gives two bulk endpoints. The test for 0 keeps the subtraction from wrapping round;
            // 0 and 1 both give none, and 20 gives eight.
            const auto bulk =
                static_cast<uint8_t>(std::min(endpoints == 0 ? 0 : endpoints - 1, block->endpoints.size()));
            for (uint8_t i = 0; i < bulk; ++i) {
                // The first two are the endpoints that the Emulator names. After them i = 2 gives
                // 0x06 and i = 3 gives 0x08, which are OUT endpoints because bit 7 is clear.
                const auto address = static_cast<uint8_t>(i == 0       ? Emulator::kBulkOut
                                                              : i == 1 ? Emulator::kBulkIn
                                                                       : 0x02 + 2 * i);
                block->endpoints[i] = libusb_endpoint_descriptor{.bLength = LIBUSB_DT_ENDPOINT_SIZE,
                                                                 .bDescriptorType = LIBUSB_DT_ENDPOINT,
                                                                 .bEndpointAddress = address,
                                                                 .bmAttributes = LIBUSB_TRANSFER_TYPE_BULK,
                                                                 .wMaxPacketSize = kPacketSize};
            }
            // The interface number stays 0, which is the one that libusb_claim_interface accepts.
            block->setting = libusb_interface_descriptor{.bLength = LIBUSB_DT_INTERFACE_SIZE,
                                                         .bDescriptorType = LIBUSB_DT_INTERFACE,
                                                         .bNumEndpoints = bulk,
                                                         .bInterfaceClass = LIBUSB_CLASS_VENDOR_SPEC,
                                                         .endpoint = block->endpoints.data()};
            block->interface = libusb_interface{.altsetting = &block->setting, .num_altsetting = 1};
            // MaxPower counts in units of 2 mA, so 250 stands for 500 mA.
            block->config = libusb_config_descriptor{.bLength = LIBUSB_DT_CONFIG_SIZE,
                                                     .bDescriptorType = LIBUSB_DT_CONFIG,
                                                     .bNumInterfaces = 1,
                                                     .bConfigurationValue = 1,
                                                     .bmAttributes = 0x80,
                                                     .MaxPower = 250,
                                                     .interface = &block->interface};
            *config = &block->config;
            return LIBUSB_SUCCESS;
        },
        LIBUSB_ERROR_NO_MEM);
}

// The device descriptor announces a single configuration, so the active one is index 0. The result
// is freed in the same way.
OMBREL_USB_API int LIBUSB_CALL libusb_get_active_config_descriptor(libusb_device* device,
                                                                   libusb_config_descriptor** config) {
    return libusb_get_config_descriptor(device, 0, config);
}

OMBREL_USB_API void LIBUSB_CALL libusb_free_config_descriptor(libusb_config_descriptor* config) {
    // Stops the build if a member is put in front of config, since the cast below would then give
    // a wrong address.
    static_assert(offsetof(ConfigurationBlock, config) == 0);
    delete reinterpret_cast<ConfigurationBlock*>(config);
}

// Each successful open builds a new Emulator. On an error the caller's handle is left as it was.
OMBREL_USB_API int LIBUSB_CALL libusb_open(libusb_device* device, libusb_device_handle** handle) {
    if (!device || !handle) return LIBUSB_ERROR_INVALID_PARAM;
    return Guarded(
        [=] {
            // Read anew here, so that a device can be listed and still fail to open. A value other
            // than these three lets the open go ahead.
            const std::string fault = Bench().Text("UsbFault", "");
            if (fault == "permission") return LIBUSB_ERROR_ACCESS;
            if (fault == "open") return LIBUSB_ERROR_IO;
            if (fault == "unsupported") return LIBUSB_ERROR_NOT_SUPPORTED;
            *handle = new libusb_device_handle{libusb_ref_device(device), std::make_unique<Emulator>()};
            return LIBUSB_SUCCESS;
        },
        LIBUSB_ERROR_NO_MEM);
}

// Opens the first device that matches both IDs. One that matches but fails to open is passed over
// and the next is tried; null means that none could be opened.
OMBREL_USB_API libusb_device_handle* LIBUSB_CALL libusb_open_device_with_vid_pid(libusb_context* context,
                                                                                 uint16_t vendorId,
                                                                                 uint16_t productId) {
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context, &list);
    libusb_device_handle* handle = nullptr;
    // If the listing failed, count is negative and the loop does not run; list is then still null,
    // which the call that frees it accepts.
    for (ssize_t i = 0; i < count && !handle; ++i) {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(list[i], &descriptor) == LIBUSB_SUCCESS && descriptor.idVendor == vendorId
            && descriptor.idProduct == productId && libusb_open(list[i], &handle) != LIBUSB_SUCCESS) {
            handle = nullptr;
        }
    }
    // The opened device outlives this because its handle holds a reference of its own.
    libusb_free_device_list(list, 1);
    return handle;
}

OMBREL_USB_API void LIBUSB_CALL libusb_close(libusb_device_handle* handle) {
    if (!handle) return;
    // The device is read out of the handle, so this must come before the handle is deleted.
    libusb_unref_device(handle->device);
    delete handle;
}

// Takes no reference: the pointer holds good as long as the handle is open or the caller adds a
// reference.
OMBREL_USB_API libusb_device* LIBUSB_CALL libusb_get_device(libusb_device_handle* handle) {
    return handle ? handle->device : nullptr;
}

// No claim is recorded, so interface 0 can be claimed again and again with success.
OMBREL_USB_API int LIBUSB_CALL libusb_claim_interface(libusb_device_handle* handle, int interface) {
    if (!handle) return LIBUSB_ERROR_INVALID_PARAM;
    return interface == 0 ? LIBUSB_SUCCESS : LIBUSB_ERROR_NOT_FOUND;
}

OMBREL_USB_API int LIBUSB_CALL libusb_release_interface(libusb_device_handle* handle, int interface) {
    // With no claim on record, releasing comes down to the same check of handle and number.
    return libusb_claim_interface(handle, interface);
}

// The work is done within the call, on the caller's thread, so the timeout has no part in it. An
// exception from the emulator becomes LIBUSB_ERROR_OTHER.
OMBREL_USB_API int LIBUSB_CALL libusb_control_transfer(libusb_device_handle* handle, uint8_t requestType,
                                                       uint8_t request, uint16_t value, uint16_t index,
                                                       unsigned char* data, uint16_t length, unsigned int /*timeout*/) {
    if (!handle) return LIBUSB_ERROR_INVALID_PARAM;
    return Guarded([&] { return handle->emulator->Control(requestType, request, value, index, data, length); },
                   LIBUSB_ERROR_OTHER);
}

OMBREL_USB_API int LIBUSB_CALL libusb_bulk_transfer(libusb_device_handle* handle, unsigned char endpoint,
                                                    unsigned char* data, int length, int* transferred,
                                                    unsigned int /*timeout*/) {
    // Counted in a local so that the caller may pass null for transferred. The count is handed
    // over on failure too, and shows what had moved before the error.
    int moved = 0;
    if (!handle) return LIBUSB_ERROR_INVALID_PARAM;
    const int result =
        Guarded([&] { return handle->emulator->Bulk(endpoint, data, length, &moved); }, LIBUSB_ERROR_OTHER);
    if (transferred) *transferred = moved;
    return result;
}

// The emulator gives no result for this, so success is reported whatever the endpoint.
OMBREL_USB_API int LIBUSB_CALL libusb_clear_halt(libusb_device_handle* handle, unsigned char endpoint) {
    if (!handle) return LIBUSB_ERROR_INVALID_PARAM;
    handle->emulator->ClearHalt(endpoint);
    return LIBUSB_SUCCESS;
}

// The handle keeps its Emulator and stays usable; the host need not list and open the device
// again.
OMBREL_USB_API int LIBUSB_CALL libusb_reset_device(libusb_device_handle* handle) {
    if (!handle) return LIBUSB_ERROR_INVALID_PARAM;
    handle->emulator->ResetPort();
    return LIBUSB_SUCCESS;
}
}
