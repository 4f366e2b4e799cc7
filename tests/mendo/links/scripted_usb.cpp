// A USB library with one emulator on its bus, which answers as its script says.
#include "tests/mendo/links/scripted_usb.h"

#include <algorithm>
#include <cstring>

#include "common/usb_driver.h"
#include "platform/text.h"

namespace {

using kelmora::Format;
using kelmora::test::UsbScript;

// Borrowed from the test, which must set it through FollowScript before the first open or transfer
// and keep it alive while the link is in use. Nothing here checks it for null.
UsbScript* script = nullptr;
int device = 0;  // Only its address matters.
int handle = 0;
// Bit 7 of an address marks an IN endpoint, so these are one OUT and two IN. A script that asks
// for 2 endpoints shows the first two, and 3 is the most that the array can back.
libusb_endpoint_descriptor endpoints[3] = {
    {.bEndpointAddress = 0x02}, {.bEndpointAddress = 0x86}, {.bEndpointAddress = 0x81}};
libusb_interface_descriptor setting{};
libusb_interface interfaces[1] = {{.altsetting = &setting, .num_altsetting = 1}};
libusb_config_descriptor config{.bNumInterfaces = 1, .interface = interfaces};

/// Moves the scripted answer into `data`, and gives the transfer's result.
int Serve(std::string call, unsigned char* data, int length, bool in) {
    // Recorded before the result is known, so failed transfers appear in the list too.
    script->calls.push_back(std::move(call));
    UsbScript::Answer answer;
    if (!script->answers.empty()) {
        answer = script->answers.front();
        script->answers.pop_front();
    }
    // A failed transfer leaves the caller's buffer untouched.
    if (answer.result < 0) return answer.result;
    if (!in) return length;
    std::fill_n(data, length, 0);
    // An empty answer counts as a full one of zeros. For a length of 4, the bytes {1, 2} give 2
    // moved, and no bytes give 4 moved. An answer longer than the request is cut to its length.
    const int moved = answer.bytes.empty() ? length : std::min<int>(length, static_cast<int>(answer.bytes.size()));
    // The second bound matters for an empty answer, where `moved` is the whole length but there is
    // nothing to copy.
    std::copy_n(answer.bytes.begin(), std::min<size_t>(moved, answer.bytes.size()), data);
    return moved;
}

}  // namespace

#define SCRIPTED extern "C" SCRIPTED_USB_API

SCRIPTED void FollowScript(UsbScript* given) {
    script = given;
}

SCRIPTED int libusb_init(libusb_context** context) {
    *context = nullptr;
    return 0;
}
SCRIPTED void libusb_exit(libusb_context*) {}
SCRIPTED ssize_t libusb_get_device_list(libusb_context*, libusb_device*** list) {
    // Static because the caller keeps using the list after the return; the null entry ends it, as
    // libusb's lists do.
    static libusb_device* devices[] = {reinterpret_cast<libusb_device*>(&device), nullptr};
    *list = devices;
    return 1;
}
SCRIPTED void libusb_free_device_list(libusb_device**, int) {}
SCRIPTED int libusb_get_device_descriptor(libusb_device*, libusb_device_descriptor* descriptor) {
    *descriptor = {};
    descriptor->idVendor = 0x1209;
    descriptor->idProduct = 0x0001;
    return 0;
}
SCRIPTED int libusb_get_config_descriptor(libusb_device*, uint8_t, libusb_config_descriptor** found) {
    // Filled in at each call, so a test can change the number of endpoints between two attempts to
    // open.
    setting.bNumEndpoints = static_cast<uint8_t>(script->endpoints);
    setting.endpoint = endpoints;
    *found = &config;
    return 0;
}
SCRIPTED void libusb_free_config_descriptor(libusb_config_descriptor*) {}
SCRIPTED int libusb_open(libusb_device*, libusb_device_handle** opened) {
    *opened = reinterpret_cast<libusb_device_handle*>(&handle);
    return 0;
}
SCRIPTED void libusb_close(libusb_device_handle*) {}
SCRIPTED int libusb_claim_interface(libusb_device_handle*, int) {
    return 0;
}
SCRIPTED int libusb_release_interface(libusb_device_handle*, int) {
    return 0;
}
SCRIPTED int libusb_control_transfer(libusb_device_handle*, uint8_t type, uint8_t request, uint16_t value,
                                     uint16_t index, unsigned char* data, uint16_t length, unsigned int) {
    return Serve(Format("control %02x %02x %04x %04x %u", type, request, value, index, length), data, length,
                 (type & 0x80) != 0);
}
SCRIPTED int libusb_bulk_transfer(libusb_device_handle*, unsigned char endpoint, unsigned char* data, int length,
                                  int* moved, unsigned int) {
    // Serve gives a byte count or a negative error in one number, while libusb reports them apart.
    // A result of 4 becomes 4 moved and a return of 0; -7 becomes 0 moved and a return of -7.
    const int result = Serve(Format("bulk %02x %d", endpoint, length), data, length, (endpoint & 0x80) != 0);
    *moved = std::max(result, 0);
    return std::min(result, 0);
}
SCRIPTED int libusb_clear_halt(libusb_device_handle*, unsigned char endpoint) {
    // Takes no answer from the script, so the queued answers stay matched to the transfers alone.
    script->calls.push_back(Format("clear %02x", endpoint));
    return 0;
}
SCRIPTED int libusb_reset_device(libusb_device_handle*) {
    script->calls.push_back("reset");
    return 0;
}
