/*
 * Stands in for the Dravik USB driver and answers from a script that the test owns. Enumeration
 * and opening succeed with one device, and the commands do the real work: each is turned into a
 * short text, answered if it is one of the few that return data, and noted in the script.
 * FollowScript must come before any of this, because the script pointer starts out null.
 */
#include <numeric>

#include "common/dravik_driver.h"
#include "tests/mendo/layers/scripted_drivers.h"

namespace {

kelmora::test::DriverScript* script = nullptr;

std::string Hex(const uint8_t* bytes, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += "0123456789ABCDEF"[bytes[i] >> 4];
        text += "0123456789ABCDEF"[bytes[i] & 15];
    }
    return text;
}

// The caller gets the script's address as its device or handle. It is only a non-null token: no
// function here looks at it again.
int Give(void** out) {
    *out = script;
    return kDravikSuccess;
}

}  // namespace

extern "C" DRAVIK_API void FollowScript(kelmora::test::DriverScript* given) {
    script = given;
}

int ZvMass_Enum_Reenumerate() {
    return kDravikSuccess;
}
int ZvMass_Enum_GetNbDevices() {
    return 1;
}
int ZvMass_Enum_GetDevice(int, void** device) {
    return Give(device);
}
int ZvMass_GetDeviceInfo(void*, int, void*, uint32_t) {
    return kDravikSuccess;
}
int ZvMass_OpenDevice(void*, void** handle) {
    return Give(handle);
}
int ZvMass_CloseDevice(void*, void*) {
    return kDravikSuccess;
}

/// Notes the command block without its trailing zeros, then ">" and the data sent or "<" and the length asked for.
int ZvMass_SendCommand(void*, void*, probe_request_t* request, uint32_t) {
    auto* data = static_cast<uint8_t*>(request->data);
    const uint32_t length = request->dataLength;
    // Keeps at least two bytes, so that a command whose second byte is zero, such as F5 00, still
    // reads "F500".
    size_t used = request->cdbLength;
    while (used > 2 && request->cdb[used - 1] == 0) --used;
    std::string call = Hex(request->cdb, used);
    if (length)
        call +=
            request->direction == probe_request_t::kToProbe ? ">" + Hex(data, length) : "<" + std::to_string(length);

    // Status queries return before the command is noted, so the tests' call lists don't show them;
    // each takes the next scripted status.
    if (call == "F409<4") {
        data[0] = script->NextStatus();
        return kDravikSuccess;
    }
    if (call == "F500<2") data[0] = script->mode;
    if (call == "F40201<8") data[1] = script->apiVersion;
    // Reads get 1, 2, 3 and so on, which shows a misplaced or repeated piece.
    if (call.starts_with("F40C")) std::iota(data, data + length, uint8_t{1});
    if (call == "F40D<2") {
        // Low byte first: the default length of 64 goes out as 0x40, 0x00.
        data[0] = static_cast<uint8_t>(script->bufferLength);
        data[1] = static_cast<uint8_t>(script->bufferLength >> 8);
    }
    script->calls.push_back(call);
    return kDravikSuccess;
}
