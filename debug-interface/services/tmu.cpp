#include "debug-interface/services/tmu.h"

#include <cerrno>
#include <cstdlib>

#include "debug-interface/target/link_access.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace kelmora::mendo {
namespace {

using namespace std::chrono_literals;

// The TMU's control and status register.
constexpr uint8_t kStart = 0x01;
constexpr uint8_t kFinished = 0x02;
constexpr uint8_t kKeysAccepted = 0x04;
constexpr uint8_t kProtected = 0x08;

// The clock-control register.
constexpr uint8_t kBothOscillatorsOn = 0x09;
constexpr uint8_t kSlowClockReady = 0x10;

}  // namespace

bool cTmu::IsRopOn(bool& on) {
    if (!IsAvailable()) return Fail(Error::BadParameters, "Internal error in IsRopOn (%d)", 0);
    uint8_t status = 0;
    if (!ReadByte(debuggee_.target->Link(), debuggee_.Mcu().tmuCtrlAddr, status)) {
        return Traced("Failed reading bivo TU register");
    }
    on = (status & kProtected) != 0;
    if (on) removed_ = false;
    return true;
}

bool cTmu::Unlock() {
    if (!IsAvailable()) return Fail(Error::BadParameters, "TMU unlock sequence called but not available");
    if (debuggee_.Mcu().ickcAddr == 0) {
        mendoTrace("TMU not available on the micro");
        return true;
    }
    bool on = false;
    if (!IsRopOn(on)) return Traced("Failed getting ROP status");
    if (!on) {
        mendoTrace("Device not read-out protected: nothing to do");
        return true;
    }

    const platform::File file = platform::OpenFile(platform::Locate(platform::ProductFolder(), "tmuKeys.txt"), "r");
    if (!file) return true;
    mendoTrace("ROP ON and TMU file found: starting procedure");
    Keys keys{};
    if (!ReadKeyFile(file.get(), keys) || !StartSlowClock() || !PresentKeys(keys) || !IsRopOn(on)) return false;
    if (on) return Fail(Error::TmuFailed, "TMU proc was OK but micro still protected !");
    mendoTrace("ROP temporarily removed");
    removed_ = true;
    return true;
}

bool cTmu::FailStillProtected() {
    return Fail(Error::ReadOutProtected,
                "ROP still ON after TMU: wrong keys, TMU not activated into ENGI and/or Option bytes ?");
}

/// A bad line is named by its number: what it holds may be a key.
bool cTmu::ReadKeyFile(std::FILE* file, Keys& keys) {
    for (size_t number = 1; number <= keys.size(); ++number) {
        char line[128 + sizeof "\r\n"];
        errno = 0;
        if (!std::fgets(line, sizeof line, file))
            return Fail(Error::TmuFile, "Error reading from TMU unlock file (%d)", errno);
        char* end = nullptr;
        const unsigned long key = std::strtoul(line, &end, 16);
        if (end == line) return Fail(Error::TmuFile, "Bad line in TMU unlock file (line %zu)", number);
        if (key > 0xFF)
            return Fail(Error::TmuFile, "TMU unlock keys are expected on one byte: line %zu is wrong)", number);
        keys[number - 1] = static_cast<uint8_t>(key);
    }
    return true;
}

bool cTmu::StartSlowClock() {
    cBivoLink& link = debuggee_.target->Link();
    const uint32_t address = debuggee_.Mcu().ickcAddr;
    if (!WriteByte(link, address, kBothOscillatorsOn)) return Traced("Failed activating LSI ON bit");
    platform::Sleep(1ms);
    uint8_t control = 0;
    return (ReadByte(link, address, control) || Traced("Failed reading LSI bit"))
        && ((control & kSlowClockReady) || Fail(Error::TmuFailed, "Failed activating LSI"));
}

bool cTmu::PresentKeys(const Keys& keys) {
    cBivoLink& link = debuggee_.target->Link();
    const McuDescription& mcu = debuggee_.Mcu();
    if (!link.MemoryWrite(mcu.tmuKeysAddr, keys)) return Traced("Failed writing keys");
    if (!WriteByte(link, mcu.tmuCtrlAddr, kStart)) return Traced("Failed starting TMU proc");
    platform::Sleep(50ms);
    uint8_t status = 0;
    return (ReadByte(link, mcu.tmuCtrlAddr, status) || Traced("Failed reading TMU status"))
        && ((status & kFinished) || Fail(Error::TmuFailed, "TMU proc still in progress (0x%02x)", status))
        && ((status & kKeysAccepted) || Fail(Error::TmuFailed, "TMU proc failed (0x%02x)", status));
}

}  // namespace kelmora::mendo
