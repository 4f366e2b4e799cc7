#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/device_description.h"

namespace kelmora::engine {

/// The selected hardware: its plug-in, the device with its areas and protections, and the modes that are replayed to
/// the plug-in whenever a device is selected. Results that come from the plug-in are handed on as they are.
class HardwareContext {
public:
    virtual ~HardwareContext() = default;

    virtual bool LoadPlugin(const std::string& fileName);
    /// Drops the areas and frees the plug-in without calling it. The modes stay.
    virtual void ReleaseHardware();
    [[nodiscard]] const PluginEntryTable& Plugin() const { return plugin_; }

    int SetHard(const std::string& hardware, const std::string& protocol);
    [[nodiscard]] bool IsHardwareSelected() const { return hardSelected_; }

    /// Selects the device in the plug-in, builds its areas and applies all its protections.
    bool SetDevice(const std::string& name);
    [[nodiscard]] bool IsDeviceSelected() const { return deviceSelected_; }
    /// Of the device whose areas are usable; empty when there is none.
    [[nodiscard]] const std::string& DeviceName() const { return deviceName_; }

    /// Applies the entries of that name, or all of them.
    virtual void SetProtection(std::optional<std::string_view> name, int value);

    bool SetProgMode(uint8_t code, int value);
    void SetRomDeviceMode(int mode) { romDeviceMode_ = mode; }

    /// Makes the areas unusable and forgets the protections, as a device selection begins: should it fail, neither
    /// may be used by mistake for the next device. The images stay in memory, since the caller may still hold pointers
    /// to them.
    void RetireDevice();
    /// Null for an index that is not valid.
    [[nodiscard]] MemoryArea* GetArea(int index);
    [[nodiscard]] std::optional<int> FindArea(std::string_view name) const;

protected:
    PluginEntryTable plugin_;

private:
    void ReplayModes() const;

    platform::Library module_;
    bool hardSelected_ = false;
    bool deviceSelected_ = false;
    bool areasUsable_ = false;
    std::string deviceName_;
    std::vector<MemoryArea> areas_;
    std::vector<ProtectionEntry> protections_;
    std::map<int, int> progModes_;
    int romDeviceMode_ = 0;
};

}  // namespace kelmora::engine
