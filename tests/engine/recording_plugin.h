#pragma once

#include <cstdint>

// A plug-in that does nothing but tell its observer of every call.
struct PluginObserver {
    /// `call` is the entry's name with its arguments. Gives the entry's result.
    virtual int Called(const char* call) = 0;
    virtual int ByteStep(const char* entry, uint32_t address, uint32_t lastAddress, uint8_t& byte) = 0;
    virtual int RamExec(const uint8_t* buffer, uint32_t first, uint32_t last) = 0;

protected:
    ~PluginObserver() = default;
};

/// The plug-in's export "SetObserver".
using SetObserverFunction = void(PluginObserver* observer);
