#include "debug-interface/link/rlink/rlink_link.h"

#include <algorithm>
#include <array>

#include "common/error_log.h"
#include "common/rlink_driver.h"

namespace kelmora::mendo {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kControlRegister = 0x7F80;
constexpr size_t kBigRead = 1024;

using DriverText = std::array<char, kRLinkTextSize>;

constexpr const char* kRequiredFunctions[] = {"RLink_BIVO_Write", "RLink_BIVO_Read", "RLink_BIVO_Read_Big",
                                              "RLink_BIVO_Start_Buffered_Send_Mode",
                                              "RLink_BIVO_End_Buffered_Send_Mode"};

struct ResetCall {
    ResetMode mode;
    const char* function;
    BivoError error;
};

constexpr ResetCall kResets[] = {
    {ResetMode::Entry, "RLink_BIVO_Enter", BivoError::ChipDoesNotAnswer},
    {ResetMode::HotPlug, "RLink_BIVO_Enter", BivoError::ChipDoesNotAnswer},
    {ResetMode::Srst, "RLink_BIVO_Reset", BivoError::Communication},
    {ResetMode::Communication, "RLink_BIVO_Com_Reset", BivoError::Communication},
    {ResetMode::PinLow, "RLink_BIVO_TieResetLow", BivoError::RLinkCommunication},
    {ResetMode::PinRelease, "RLink_BIVO_ReleaseReset", BivoError::RLinkCommunication},
};

class CurrentDirectory {
public:
    explicit CurrentDirectory(const fs::path& folder) { fs::current_path(folder, ignored_); }
    ~CurrentDirectory() { fs::current_path(previous_, ignored_); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    std::error_code ignored_;
    fs::path previous_ = fs::current_path(ignored_);
};

bool HasEntryStartingWith(const fs::path& folder, std::string_view prefix) {
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; entry != end; entry.increment(error)) {
        if (EqualsIgnoringCase(platform::PathToText(entry->path().filename()).substr(0, prefix.size()), prefix))
            return true;
    }
    return false;
}

}  // namespace

template <typename Function, typename... Arguments>
bool cBivoRLink::Call(const char* name, const Failure& failure, Arguments... arguments) {
    auto* function = driver_.Find<Function>(name);
    if (!function) return SetError(BivoError::CannotLoadLibrary);
    const int result = function(arguments...);
    return result == 0
        || Fail(failure.error, "%s (0x%02hx): %s%s", failure.what.c_str(), static_cast<unsigned short>(result),
                DriverErrorText().c_str(), failure.details.c_str());
}

bool cBivoRLink::IsDriverInstalled() {
    const fs::path root = platform::DeviceDriverRoot();
    if (root.empty()) return static_cast<bool>(platform::Library(kRLinkDriverName));
    std::error_code ignored;
    return fs::exists(root / "system32/drivers/windrvr6.sys", ignored)
        || HasEntryStartingWith(root / "system32/DriverStore/FileRepository", "RLink_WinUSB.inf")
        || fs::exists(root / "inf/RLink_WinUSB.inf", ignored);
}

bool cBivoRLink::InitHard(std::string_view /*configuration*/, const platform::Path& folder, int /*probeIndex*/) {
    folder_ = folder;
    if (!LoadDriver(driver_, kRLinkDriverName, folder)) return false;
    if (!std::ranges::all_of(kRequiredFunctions,
                             [&](const char* name) { return driver_.Find<void()>(name) != nullptr; })) {
        return Fail(BivoError::CannotLoadLibrary, "RLink_BIVO_Write or RLink_BIVO_Read");
    }
    ErrorLog().Print("Routine connected");
    return true;
}

bool cBivoRLink::CloseHard() {
    if (!opened_) return true;
    opened_ = false;
    ErrorLog().Print("RLink_BIVO_CloseConnection");
    return Call<int()>("RLink_BIVO_CloseConnection", {BivoError::RLinkConnection, "RLink_BIVO_CloseConnection failed"});
}

bool cBivoRLink::SetHostSpeedMode(HostSpeed speed) {
    ErrorLog().Print("RLink_BIVO_SelectMode");
    return Call<decltype(RLink_BIVO_SelectMode)>("RLink_BIVO_SelectMode",
                                                 {BivoError::RLinkCommunication, "RLink_BIVO_SelectMode failed"},
                                                 speed == HostSpeed::Low ? 0 : 1);
}

bool cBivoRLink::Reset(ResetMode mode) {
    if (!Connect()) return false;
    const auto* reset = std::ranges::find(kResets, mode, &ResetCall::mode);
    if (reset == std::end(kResets)) return Fail(BivoError::BadParameter, "Bad reset mode: %d", static_cast<int>(mode));
    ErrorLog().Print("%s", reset->function);
    return Call<int()>(reset->function, {reset->error, Format("%s failed", reset->function)});
}

bool cBivoRLink::MemoryRead(uint32_t address, std::span<uint8_t> data) {
    if (buffered_) return Poll(address, data);
    if (data.size() < kBigRead) return Read("RLink_BIVO_Read", address, data);
    uint8_t scratch = 0;
    return Read("RLink_BIVO_Read_Big", address, data) && Read("RLink_BIVO_Read", address, {&scratch, 1});
}

bool cBivoRLink::MemoryWrite(uint32_t address, std::span<const uint8_t> data) {
    const Failure failure{BivoError::Communication, "RLink_BIVO_Write failed",
                          Format(" (%zu bytes to 0x%x)", data.size(), address)};
    return Call<decltype(RLink_BIVO_Write)>("RLink_BIVO_Write", failure, address, static_cast<uint32_t>(data.size()),
                                            data.data());
}

bool cBivoRLink::SetBufferedMode(bool on) {
    buffered_ = on;
    return Call<int()>(on ? "RLink_BIVO_Start_Buffered_Send_Mode" : "RLink_BIVO_End_Buffered_Send_Mode",
                       {BivoError::RLinkCommunication, "SetBufferedMode failed"});
}

std::string cBivoRLink::DriverErrorText() const {
    DriverText text{};
    if (auto* fetch = driver_.Find<decltype(RLink_BIVO_GetLastError)>("RLink_BIVO_GetLastError")) fetch(text.data());
    return text.data();
}

bool cBivoRLink::Connect() {
    if (opened_) return true;
    ErrorLog().Print("RLink_BIVO_OpenConnection");
    {
        const CurrentDirectory besideTheDriver(folder_);
        opened_ = Call<decltype(RLink_BIVO_OpenConnection)>(
            "RLink_BIVO_OpenConnection", {BivoError::RLinkConnection, "RLink_BIVO_OpenConnection failed in InitHard"},
            kControlRegister);
    }
    return opened_ && ReadProbeInfo();
}

bool cBivoRLink::ReadProbeInfo() {
    ErrorLog().Print("RLink_BIVO_GetRLinkInfo");
    auto* getInfo = driver_.Find<decltype(RLink_BIVO_GetRLinkInfo)>("RLink_BIVO_GetRLinkInfo");
    if (!getInfo) return SetError(BivoError::CannotLoadLibrary);
    DriverText serial{};
    DriverText firmware{};
    const int result = getInfo(serial.data(), firmware.data());
    if (result != 0) return Fail(BivoError::RLinkConnection, "Error getting RLink serial number (%d)", result);
    hardInfo_ = Format("RLink #%s, Firmware #%s\n", serial.data(), firmware.data());
    return true;
}

bool cBivoRLink::Read(const char* function, uint32_t address, std::span<uint8_t> data) {
    const Failure failure{BivoError::Communication, "RLink_BIVO_Read failed",
                          Format(" (%zu bytes from 0x%x)", data.size(), address)};
    return Call<decltype(RLink_BIVO_Read)>(function, failure, address, static_cast<uint32_t>(data.size()), data.data());
}

/// In buffered mode the probe can only wait until a flag is set.
bool cBivoRLink::Poll(uint32_t address, std::span<uint8_t> data) {
    constexpr uint8_t kSet = 1;
    if (data.size() != 1) {
        return Fail(BivoError::NotImplemented, "Not possible to read %zu bytes from 0x%06x in buffered mode",
                    data.size(), address);
    }
    if (!Call<decltype(RLink_BIVO_PollForVal)>(
            "RLink_BIVO_PollForVal", {BivoError::Communication, "RLink_BIVO_PollForVal failed"}, address, kSet, kSet))
        return false;
    data[0] = kSet;
    return true;
}

}  // namespace kelmora::mendo
