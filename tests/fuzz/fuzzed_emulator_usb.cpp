#include "common/usb_driver.h"
#include "tests/fuzz/answer_edits.h"
#include "tests/fuzz/bench_driver.h"

// Everything is the bench's emulator, through the bench's own USB library; only what comes in passes the edits.

namespace {

using kelmora::fuzz::Forward;

/// Whether a transfer that went through stays so, after the edit that falls on it.
bool Edit(uint8_t endpoint, unsigned char* data, int length) {
    const bool in = (endpoint & LIBUSB_ENDPOINT_IN) != 0 && data && length > 0;
    return kelmora::fuzz::Edits().Apply({data, in ? static_cast<size_t>(length) : 0});
}

}  // namespace

extern "C" {

FUZZED_DRIVER_API int LIBUSB_CALL libusb_init(libusb_context** context) {
    return Forward<decltype(libusb_init)>(__func__, context);
}

FUZZED_DRIVER_API void LIBUSB_CALL libusb_exit(libusb_context* context) {
    Forward<decltype(libusb_exit)>(__func__, context);
}

FUZZED_DRIVER_API const char* LIBUSB_CALL libusb_error_name(int code) {
    return Forward<decltype(libusb_error_name)>(__func__, code);
}

FUZZED_DRIVER_API ssize_t LIBUSB_CALL libusb_get_device_list(libusb_context* context, libusb_device*** list) {
    return Forward<decltype(libusb_get_device_list)>(__func__, context, list);
}

FUZZED_DRIVER_API void LIBUSB_CALL libusb_free_device_list(libusb_device** list, int unreferenceDevices) {
    Forward<decltype(libusb_free_device_list)>(__func__, list, unreferenceDevices);
}

FUZZED_DRIVER_API int LIBUSB_CALL libusb_get_device_descriptor(libusb_device* device,
                                                               libusb_device_descriptor* descriptor) {
    return Forward<decltype(libusb_get_device_descriptor)>(__func__, device, descriptor);
}

FUZZED_DRIVER_API int LIBUSB_CALL libusb_get_config_descriptor(libusb_device* device, uint8_t index,
                                                               libusb_config_descriptor** config) {
    return Forward<decltype(libusb_get_config_descriptor)>(__func__, device, index, config);
}

FUZZED_DRIVER_API void LIBUSB_CALL libusb_free_config_descriptor(libusb_config_descriptor* config) {
    Forward<decltype(libusb_free_config_descriptor)>(__func__, config);
}

FUZZED_DRIVER_API int LIBUSB_CALL libusb_open(libusb_device* device, libusb_device_handle** handle) {
    return Forward<decltype(libusb_open)>(__func__, device, handle);
}

FUZZED_DRIVER_API void LIBUSB_CALL libusb_close(libusb_device_handle* handle) {
    Forward<decltype(libusb_close)>(__func__, handle);
}

FUZZED_DRIVER_API int LIBUSB_CALL libusb_claim_interface(libusb_device_handle* handle, int interface) {
    return Forward<decltype(libusb_claim_interface)>(__func__, handle, interface);
}

FUZZED_DRIVER_API int LIBUSB_CALL libusb_release_interface(libusb_device_handle* handle, int interface) {
    return Forward<decltype(libusb_release_interface)>(__func__, handle, interface);
}

FUZZED_DRIVER_API int LIBUSB_CALL libusb_control_transfer(libusb_device_handle* handle, uint8_t requestType,
                                                          uint8_t request, uint16_t value, uint16_t index,
                                                          unsigned char* data, uint16_t length, unsigned int timeout) {
    const int result = Forward<decltype(libusb_control_transfer)>(__func__, handle, requestType, request, value, index,
                                                                  data, length, timeout);
    return result >= 0 && !Edit(requestType, data, result) ? LIBUSB_ERROR_IO : result;
}

FUZZED_DRIVER_API int LIBUSB_CALL libusb_bulk_transfer(libusb_device_handle* handle, unsigned char endpoint,
                                                       unsigned char* data, int length, int* transferred,
                                                       unsigned int timeout) {
    int moved = 0;
    const int result =
        Forward<decltype(libusb_bulk_transfer)>(__func__, handle, endpoint, data, length, &moved, timeout);
    if (transferred) *transferred = moved;
    return result == LIBUSB_SUCCESS && !Edit(endpoint, data, moved) ? LIBUSB_ERROR_IO : result;
}

FUZZED_DRIVER_API int LIBUSB_CALL libusb_clear_halt(libusb_device_handle* handle, unsigned char endpoint) {
    return Forward<decltype(libusb_clear_halt)>(__func__, handle, endpoint);
}

FUZZED_DRIVER_API int LIBUSB_CALL libusb_reset_device(libusb_device_handle* handle) {
    return Forward<decltype(libusb_reset_device)>(__func__, handle);
}
}
