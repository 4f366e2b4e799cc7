#include <string_view>
#include <utility>

#include "engine/include/plugin_interface.h"
#include "plugin-jtagswd/entries/operations.h"

namespace {

using namespace kelmora;
using namespace kelmora::jtagswd;

// The engine unloads us without a word. Destroying the session then closes the probe and dumps the error log.
Session session;
std::unique_ptr<Walk> walk;

constexpr std::pair<std::string_view, MemTypeCode> kMemTypes[] = {
    {"EPROM", MEM_TYPE_EPROM}, {"EEPROM", MEM_TYPE_EEPROM}, {"EEP_PROG_MEM", MEM_TYPE_EEP_PROG_MEM},
    {"OPB", MEM_TYPE_OPB},     {"OSD", MEM_TYPE_OSD},       {"FLASH", MEM_TYPE_FLASH},
};

int Before(std::unique_ptr<Walk> (&begin)(Session&, uint8_t), uint8_t memType) {
    return Guarded([&] {
        walk.reset();
        walk = begin(session, memType);
        return walk != nullptr;
    });
}

int Step(uint32_t address, uint32_t last, uint8_t* byte) {
    return Guarded([&] { return walk && byte && walk->Step(address, last, *byte); });
}

/// For the operations that make no use of the byte, so that there need not be one.
int Step(uint32_t address, uint32_t last) {
    uint8_t unused = 0;
    return Step(address, last, &unused);
}

int After() {
    return Guarded([] {
        const std::unique_ptr<Walk> ending = std::move(walk);
        return !ending || ending->End();
    });
}

}  // namespace

int HSetToolID(int toolId) {
    session.target.tool.instance = toolId;
    return 1;
}

int HSetHard(const char* hardware, const char* protocol) {
    return Guarded([&] { return session.SetHard(std::string(TextOf(hardware)), std::string(TextOf(protocol))); });
}

int HSetPort(const char* /*port*/) {
    session.target.ForceReconnect();
    return 1;
}

int HSetDevice(const char* device) {
    return Guarded([&] { return session.SetDevice(std::string(TextOf(device))); });
}

int HSetRomDeviceMode(int mode) {
    if (mode != 0 && mode != 1) return 0;
    session.romDeviceMode = mode == 1;
    return 1;
}

int HSetPreferences(int mask, int on) {
    return session.SetPreferences(mask, on);
}

int HGetMemType(const char* text, uint8_t* memType) {
    for (const auto& [name, code] : kMemTypes) {
        if (name != TextOf(text) || !memType) continue;
        *memType = code;
        return 1;
    }
    return 0;
}

// We keep no table of protected addresses.
int HSetProtect(uint8_t count, const uint32_t* /*addresses*/, int /*value*/) {
    return count == 0;
}

// The target has its own supply and clock, and there is one way to program it.
int HApplyPower() {
    return 1;
}

int HRemovePower() {
    return 1;
}

int HSetCpuFreq(const char* /*frequency*/) {
    return 1;
}

int HSetProgMode(int /*code*/, int /*value*/) {
    return 1;
}

int HInitDevice() {
    return Guarded([] { return session.InitDevice(); });
}

int HCloseComm() {
    return Guarded([] {
        // Closing ends the work on this chip, and what its option programming asked for goes with it.
        session.target.requests = {};
        session.target.CloseTool();
        return 1;
    });
}

int HBeforeProg(uint8_t memType) {
    return Before(BeginProgramming, memType);
}

int HProgByte(uint8_t /*memType*/, uint32_t address, uint32_t lastAddress, uint8_t* byte) {
    return Step(address, lastAddress, byte);
}

int HAfterProg(uint8_t /*memType*/) {
    return After();
}

int HBeforeVerify(uint8_t memType) {
    return Before(BeginVerifying, memType);
}

int HVerifyByte(uint8_t /*memType*/, uint32_t address, uint32_t lastAddress, uint8_t* byte) {
    return Step(address, lastAddress, byte);
}

int HAfterVerify(uint8_t /*memType*/) {
    return After() && Guarded([] { return ReleaseDevice(session); });
}

int HBeforeRead(uint8_t memType) {
    return Before(BeginReading, memType);
}

int HReadByte(uint8_t /*memType*/, uint32_t address, uint32_t lastAddress, uint8_t* byte) {
    return Step(address, lastAddress, byte);
}

int HAfterRead(uint8_t /*memType*/) {
    return After();
}

int HBeforeBlank(uint8_t memType) {
    return Before(BeginBlankCheck, memType);
}

int HBlankByte(uint8_t /*memType*/, uint32_t address, uint32_t lastAddress, uint8_t* /*byte*/) {
    return Step(address, lastAddress);
}

int HAfterBlank(uint8_t /*memType*/) {
    return After();
}

int HBeforeErase(uint8_t memType) {
    return Before(BeginErasing, memType);
}

int HEraseArea(uint8_t /*memType*/, uint32_t address, uint32_t lastAddress, uint8_t* /*byte*/) {
    return Step(address, lastAddress);
}

int HAfterErase(uint8_t /*memType*/) {
    return After();
}

int HEraseAll() {
    return Guarded([] {
        ReportWarning("Erase ALL not supported !");
        return 1;
    });
}

int HRamExec(uint8_t* buffer, uint32_t first, uint32_t last) {
    return Guarded([&] { return ExecuteInRam(session, buffer, first, last); });
}
