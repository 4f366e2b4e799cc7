#include "engine/area_files.h"
#include "engine/area_operation.h"
#include "engine/engine.h"
#include "engine/include/tessik60.h"
#include "engine/ram_execution.h"
#include "services/messages.h"

using namespace kelmora;
using namespace kelmora::engine;

namespace {

Engine theEngine;

std::string Text(const char* text) {
    return std::string(TextOf(text));
}

/// Calls an entry of the plug-in, once hardware is selected.
template <typename Entry, typename... Arguments>
int PassOn(Entry PluginEntryTable::*entry, Arguments... arguments) {
    return Guarded(
        [&] { return theEngine.RequireHardware() ? (theEngine.Context().Plugin().*entry)(arguments...) : 0; });
}

int RunAll(const AreaOperation& operation, int area) {
    return Guarded(
        [&] { return theEngine.RequireAreaOfDevice(area) ? operation.RunAll(theEngine.Context(), area) : 0; });
}

int RunArea(const AreaOperation& operation, int area, uint32_t first, uint32_t last) {
    return Guarded([&] {
        return theEngine.RequireAreaOfDevice(area) ? operation.RunArea(theEngine.Context(), area, {first, last}) : 0;
    });
}

template <typename Value>
void Deliver(Value* out, Value value) {
    if (out) *out = value;
}

}  // namespace

int ESelectHard(const char* hardware, const char* protocol, int demo) {
    return Guarded([&] { return theEngine.SelectHard(Text(hardware), Text(protocol), demo != 0); });
}

int ESelectPort(const char* port) {
    return PassOn(&PluginEntryTable::HSetPort, port ? port : "");
}

int ESelectCpuFreq(const char* frequency) {
    return PassOn(&PluginEntryTable::HSetCpuFreq, frequency ? frequency : "");
}

int ESelectDevice(const char* device) {
    return Guarded([&] { return theEngine.SelectDevice(Text(device)); });
}

int ECloseComm() {
    return Guarded([] { return theEngine.Context().Plugin().HCloseComm(); });
}

int ESetProtection(const char* name, int value) {
    return Guarded([&] { return theEngine.SetProtection(TextOf(name), value); });
}

int ESetPreferences(int mask, int on) {
    return PassOn(&PluginEntryTable::HSetPreferences, mask, on);
}

int ESetIccSignal(int signal, int level) {
    return PassOn(&PluginEntryTable::HSetIccSignal, signal, level);
}

int ESetToolID(int toolId) {
    return PassOn(&PluginEntryTable::HSetToolID, toolId);
}

int ESetRomDeviceMode(int mode) {
    theEngine.SetRomDeviceMode(mode);
    return 1;
}

int ESetProgMode(int code, int value) {
    return Guarded([&] { return theEngine.SetProgMode(static_cast<uint8_t>(code), value); });
}

int EGetId(const char* areaName, int* area) {
    const auto index = theEngine.Context().FindArea(TextOf(areaName));
    Deliver(area, index.value_or(-1));
    return index.has_value();
}

uint8_t* EGetImagePtr(int area, int* size) {
    const MemoryArea* found = theEngine.RequireAreaOfDevice(area);
    if (!found) return nullptr;
    Deliver(size, found->GetImageSize());
    return found->GetImageBase();
}

int ELoadFile(const char* path, int area) {
    return Guarded([&] {
        MemoryArea* found = theEngine.RequireArea(area);
        return found ? LoadFile(*found, Text(path)) : 0;
    });
}

int ESaveFile(const char* path, int area) {
    return Guarded([&] {
        const MemoryArea* found = theEngine.RequireArea(area);
        return found ? SaveFile(*found, Text(path)) : 0;
    });
}

int ECheckSum(int area, int* fileChecksum, int* imageSum) {
    const MemoryArea* found = theEngine.RequireAreaOfDevice(area);
    if (!found) return 0;
    Deliver(fileChecksum, found->GetChecksum());
    if (!found->HasImage()) return 0;
    Deliver(imageSum, static_cast<int>(ImageSum(*found)));
    return 1;
}

int ELoadFileExec(const char* path, const char* devicePrefix) {
    return Guarded([&] { return ExecuteInRam(theEngine.Context().Plugin(), Text(path), Text(devicePrefix)); });
}

int Nocheck(uint32_t first, uint32_t last) {
    return IsSpanInRam(first, last);
}

int EProgAll(int area) {
    return RunAll(ProgOperation, area);
}

int EAllRead(int area) {
    return RunAll(ReadOperation, area);
}

int EVerifyAll(int area) {
    return RunAll(VerifyOperation, area);
}

int EBlankAll(int area) {
    return RunAll(BlankOperation, area);
}

int EEraseAll(int area) {
    return RunAll(EraseOperation, area);
}

int EProgArea(int area, uint32_t first, uint32_t last) {
    return RunArea(ProgOperation, area, first, last);
}

int EReadArea(int area, uint32_t first, uint32_t last) {
    return RunArea(ReadOperation, area, first, last);
}

int EVerifyArea(int area, uint32_t first, uint32_t last) {
    return RunArea(VerifyOperation, area, first, last);
}

int EBlankArea(int area, uint32_t first, uint32_t last) {
    return RunArea(BlankOperation, area, first, last);
}

int EEraseArea(int area, uint32_t first, uint32_t last) {
    return RunArea(EraseOperation, area, first, last);
}
