#pragma once

#include "common/dravik_driver.h"
#include "debug-interface/link/bivo_link.h"

namespace kelmora::mendo {

/// The link through the Dravik probe's single-wire commands.
class cBivoDravik3 final : public cBivoLink {
public:
    cBivoDravik3() : cBivoLink(LinkKind::Dravik) {}
    ~cBivoDravik3() override { CloseHard(); }

    bool InitHard(std::string_view configuration, const platform::Path& folder, int probeIndex) override;
    bool CloseHard() override;
    bool SetHostSpeedMode(HostSpeed speed) override;
    bool Reset(ResetMode mode) override;
    bool MemoryRead(uint32_t address, std::span<uint8_t> data) override;
    bool MemoryWrite(uint32_t address, std::span<const uint8_t> data) override;
    bool InternalCmd(uint8_t code) override;

private:
    struct Driver {
        platform::Library library;
        decltype(ZvMass_Enum_Reenumerate)* reenumerate = nullptr;
        decltype(ZvMass_Enum_GetNbDevices)* countDevices = nullptr;
        decltype(ZvMass_Enum_GetDevice)* getDevice = nullptr;
        decltype(ZvMass_GetDeviceInfo)* getDeviceInfo = nullptr;
        decltype(ZvMass_OpenDevice)* openDevice = nullptr;
        decltype(ZvMass_CloseDevice)* closeDevice = nullptr;
        decltype(ZvMass_SendCommand)* sendCommand = nullptr;
    };

    bool BindDriver();
    bool Connect();
    bool OpenProbe();
    void CloseProbe();
    bool InitForBivo();
    bool ChangeMode(uint8_t commandClass, uint8_t command);
    bool ReadBufferLength();
    bool ReadVersion();
    bool SendReset(ResetMode mode);
    bool ReadChunk(uint32_t address, std::span<uint8_t> data);
    bool WriteChunk(uint32_t address, std::span<const uint8_t> data);

    /// The driver's result.
    int Transmit(probe_request_t& request) const;
    bool Send(probe_request_t request, const char* name, BivoError error = BivoError::DravikCommunication);
    bool WaitCommandStatus();
    bool DecodeStatus(uint8_t status);

    Driver driver_;
    bool bound_ = false;
    bool opened_ = false;
    int probeIndex_ = 0;
    void* device_ = nullptr;
    void* handle_ = nullptr;
    size_t bufferLength_ = 0xFFFF;
};

}  // namespace kelmora::mendo
