#pragma once

// The emulator is reached through libusb, which the product loads at run time. It binds libusb_init, _exit,
// _get_device_list, _free_device_list, _get_device_descriptor, _get_config_descriptor, _free_config_descriptor, _open,
// _close, _claim_interface, _release_interface, _control_transfer, _bulk_transfer, _clear_halt and _reset_device.
// The emulator's bulk endpoints are those of the first setting of interface 0.
#include <libusb.h>
