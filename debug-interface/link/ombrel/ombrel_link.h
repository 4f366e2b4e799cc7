#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "debug-interface/link/bivo_link.h"
#include "debug-interface/link/ombrel/ombrel.h"

namespace kelmora::mendo {

/// The link through the in-circuit emulator, whose FPGA holds a single-wire controller that is driven through the
/// FPGA's host-interface memory.
class cBivoOmbrel final : public cBivoLink {
public:
    explicit cBivoOmbrel(AbortPoll abortPoll);
    ~cBivoOmbrel() override { CloseHard(); }

    bool InitHard(std::string_view configuration, const platform::Path& folder, int probeIndex) override;
    bool CloseHard() override;
    bool SetHostSpeedMode(HostSpeed speed) override;
    bool Reset(ResetMode mode) override;
    bool MemoryRead(uint32_t address, std::span<uint8_t> data) override;
    bool MemoryWrite(uint32_t address, std::span<const uint8_t> data) override;

    /// Entry states that the controller reports.
    enum class EntryState { Error, Done, Entered, CpctDataOk, Nothing, ResetPinLow };
    bool WaitEntry(EntryState& state);

    void SetLogTraceOffAll();

    [[nodiscard]] cOmbrel& Emulator() { return ombrel_; }
    [[nodiscard]] uint16_t StoredWidth() const { return width_; }
    [[nodiscard]] const platform::Path& NetlistPath() const { return netlistPath_; }

private:
    /// The controller's registers from the status word on: status, command, count, address high and low, 256 data
    /// words, control, and two more that a status read brings along.
    static constexpr size_t kCommandWords = 262;
    static constexpr size_t kStatusWords = 264;
    using Block = std::array<uint16_t, kStatusWords>;

    bool BringUp(std::string_view configuration, const platform::Path& folder);
    bool OpenComm(const platform::Path& folder);
    [[nodiscard]] bool RefuseSecondGeneration() const;
    [[nodiscard]] bool WaitForSignalTap(std::string_view configuration) const;
    bool ReadControllerVersion();
    bool ActivateController();
    bool ReadDebugRegister();
    bool Step(bool done, const char* failure) const;
    bool ChooseNetlist(std::string_view configuration, const platform::Path& folder, uint32_t fpgaIdcode);
    bool BuildHardInfo(const EmulatorConf& conf);
    bool WriteWord(uint32_t address, uint16_t value);
    bool WriteControl(uint16_t value);
    bool WriteDebug(uint16_t value, const char* failure);
    bool ResetHostStateMachine();
    bool Enter(ResetMode mode);
    bool WaitCommandDone(int seconds);
    bool CommandFailed(BivoError error);
    bool RunCommand(uint16_t command, uint32_t address, size_t length, const char* failure);
    bool AdjustCalibration();
    bool SetupSourceP();

    AbortPoll abortPoll_;
    cOmbrel ombrel_;
    Block block_{};
    uint16_t width_ = 0;
    uint16_t control_ = 0;
    uint16_t debug_ = 0;
    HostSpeed speed_ = HostSpeed::Low;
    MonitorVersions versions_;
    platform::Path netlistPath_;
    bool emulatorNetlist_ = false;
    bool protoNetlist_ = false;
};

}  // namespace kelmora::mendo
