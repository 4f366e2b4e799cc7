#include <cstdio>
#include <span>
#include <utility>

#include "common/rlink_driver.h"
#include "simulator/rlink/probe.h"

// The open probe lives on the heap: its user may close it after our statics are gone. An RLink_BIVO_... function that
// a build leaves out is one that an older driver lacks.

namespace {

using kelmora::sim::rlink::Fault;
using kelmora::sim::rlink::Probe;

/// The longest read that the probe makes without its big-read protocol.
constexpr uint32_t kLongestRead = 1023;

Probe* probe = nullptr;
char lastError[256] = "No error";

const char* TextOf(Fault fault) {
    switch (fault) {
        case Fault::None: return "No error";
        case Fault::NotConnected: return "No connection to an RLink is open";
        case Fault::NoProbe: return "No RLink is connected";
        case Fault::Transfer: return "USB transfer to the RLink failed";
        case Fault::NoAnswer: return "The target does not answer";
        case Fault::BadParameter: return "Bad parameter";
        case Fault::Buffered: return "Not possible in buffered send mode";
        case Fault::PollTimeout: return "The polled value did not come";
        case Fault::NotBuffered: return "Buffered send mode is not on";
    }
    return "Unknown error";
}

int Report(Fault fault) {
    if (fault != Fault::None) std::snprintf(lastError, sizeof lastError, "%s", TextOf(fault));
    return static_cast<int>(fault);
}

/// One command to the open probe.
template <typename Body>
int Command(Body body) noexcept {
    if (!probe) return Report(Fault::NotConnected);
    try {
        if (!probe->ServeCommand()) return Report(Fault::Transfer);
        return Report(body(*probe));
    } catch (...) {
        return Report(Fault::Transfer);
    }
}

}  // namespace

int RLink_BIVO_OpenConnection(uint32_t /*controlRegister*/) {
    if (probe) return 0;
    try {
        if (kelmora::sim::Bench().Number("RLinks").value_or(1) == 0) return Report(Fault::NoProbe);
        probe = new Probe;
        return 0;
    } catch (...) {
        return Report(Fault::NoProbe);
    }
}

int RLink_BIVO_CloseConnection() {
    if (!probe) return Report(Fault::NotConnected);
    delete std::exchange(probe, nullptr);
    return 0;
}

int RLink_BIVO_GetRLinkInfo(char* serial, char* firmware) {
    if (!serial || !firmware) return Report(Fault::BadParameter);
    return Command([=](Probe& open) {
        std::snprintf(serial, kRLinkTextSize, "%s", open.Serial().c_str());
        std::snprintf(firmware, kRLinkTextSize, "%s", open.Firmware().c_str());
        return Fault::None;
    });
}

int RLink_BIVO_GetLastError(char* text) {
    if (!text) return Report(Fault::BadParameter);
    std::snprintf(text, kRLinkTextSize, "%s", lastError);
    return 0;
}

int RLink_BIVO_TieResetLow() {
    return Command([](Probe& open) { return open.SetResetPin(true), Fault::None; });
}

int RLink_BIVO_ReleaseReset() {
    return Command([](Probe& open) { return open.SetResetPin(false), Fault::None; });
}

int RLink_BIVO_SelectMode(int highSpeed) {
    if (highSpeed != 0 && highSpeed != 1) return Report(Fault::BadParameter);
    return Command([=](Probe& open) { return open.SetSpeed(highSpeed == 1), Fault::None; });
}

int RLink_BIVO_Enter() {
    return Command([](Probe& open) { return open.Enter(); });
}

int RLink_BIVO_Com_Reset() {
    return Command([](Probe& open) { return open.ResetCommunication(); });
}

#ifndef RLINK_WITHOUT_PING
int RLink_BIVO_Ping() {
    return Command([](Probe& open) { return open.Ping(); });
}
#endif

int RLink_BIVO_Reset() {
    return Command([](Probe& open) { return open.ResetSystem(); });
}

int RLink_BIVO_Write(uint32_t address, uint32_t length, const uint8_t* data) {
    if (!data) return Report(Fault::BadParameter);
    return Command([=](Probe& open) { return open.Write(address, std::span(data, length)); });
}

int RLink_BIVO_Read(uint32_t address, uint32_t length, uint8_t* data) {
    if (!data || length > kLongestRead) return Report(Fault::BadParameter);
    return Command([=](Probe& open) { return open.Read(address, std::span(data, length)); });
}

#ifndef RLINK_WITHOUT_READ_BIG
int RLink_BIVO_Read_Big(uint32_t address, uint32_t length, uint8_t* data) {
    if (!data) return Report(Fault::BadParameter);
    return Command([=](Probe& open) { return open.Read(address, std::span(data, length)); });
}
#endif

int RLink_BIVO_PollForVal(uint32_t address, uint8_t value, uint8_t mask) {
    return Command([=](Probe& open) { return open.Poll(address, value, mask); });
}

int RLink_BIVO_GetResetState(uint8_t* state) {
    if (!state) return Report(Fault::BadParameter);
    return Command([=](Probe& open) { return *state = open.ResetPinLow() ? 1 : 0, Fault::None; });
}

int RLink_BIVO_Start_Buffered_Send_Mode() {
    return Command([](Probe& open) { return open.StartBuffering(); });
}

int RLink_BIVO_End_Buffered_Send_Mode() {
    return Command([](Probe& open) { return open.EndBuffering(); });
}
