#include "debug-interface/api/mendo_app.h"
#include "debug-interface/include/mendo.h"

using namespace kelmora;
using namespace kelmora::mendo;

namespace {

CMendoApp theApp;
Services& services = theApp.services;
Debuggee& debuggee = services.debuggee;

/// Keeps exceptions in, and a failure from passing as a success.
template <typename Body>
bool Guarded(Body body) {
    try {
        if (body()) return true;
        return !HasError() && Fail(Error::NoAnswer);
    } catch (const std::bad_alloc&) {
        return Fail(Error::OutOfMemory);
    } catch (const std::exception& exception) {
        mendoReportException(exception, "exports.cpp", __LINE__);
        return Fail(Error::BadParameters);
    } catch (...) {
        return Fail(Error::BadParameters);
    }
}

/// The frame of an export: its trace, a clean slate, and the severity of what the body has recorded.
template <typename Body>
di_severity_t Export(const char* title, Body body) {
    // The debugger's poll may call in while a call runs; only the outer call owns a cancel.
    static int depth = 0;
    const bool outer = depth++ == 0;
    if (outer) services.callbacks.StartCall();
    const bool done = Guarded([&] {
        mendoTrace("%s", "");
        if (title) mendoTrace("%s", title);
        mendoClearError();
        return body();
    });
    --depth;
    // Whatever step the cancel has stopped, and whatever that step has made of the link's answer, the call was
    // cancelled, which the link's own error says.
    if (outer && !done && services.callbacks.CallCancelled() && debuggee.target) {
        debuggee.target->Link().SetError(BivoError::Aborted);
    }
    return mendoGetErrorReturn();
}

template <typename Body>
di_severity_t ConfiguredExport(const char* title, Body body) {
    return Export(title, [&] { return debuggee.RequireConfigured() && body(); });
}

template <typename Body>
int32_t LinkExport(Body body) {
    services.callbacks.StartCall();
    const bool done =
        Guarded([&] { return debuggee.HasOpenLink() ? body(debuggee.target->Link()) : Fail(Error::BadParameters); });
    return done ? 0 : 1;
}

/// The next stop belongs to the breakpoints that the core has been released with.
bool Released(bool released) {
    if (released) services.breakpoints.Arm();
    return released;
}

/// For a pointer to `count` things of the caller's.
bool Given(const void* pointer, size_t count = 1) {
    return pointer || count == 0 || Fail(Error::BadParameters);
}

}  // namespace

di_severity_t MENDO_CALL DiMendoOpen(uint32_t upperVersion, uint32_t lowerVersion, int32_t argc,
                                     const char* const* argv, di_poll_callback_t poll) {
    return Export(__func__, [&] { return theApp.setup.Open(upperVersion, lowerVersion, argc, argv, poll); });
}

di_severity_t MENDO_CALL DiMendoInitIO(const void*) {
    return Export(__func__, [] { return theApp.setup.InitIO(); });
}

di_severity_t MENDO_CALL DiMendoSetConfig(const char* mcuName) {
    return Export(nullptr, [&] {
        mendoTrace("DiMendoSetConfig(%s)", mcuName ? mcuName : "");
        return theApp.setup.SetConfig(mcuName);
    });
}

di_severity_t MENDO_CALL DiMendoInitRegisterMap(int32_t count, di_reg_map_entry_t* entries, const void*) {
    return Export(__func__, [&] {
        for (int32_t i = 0; entries && i < count; ++i) services.registers.BindName(entries[i]);
        return true;
    });
}

di_severity_t MENDO_CALL DiMendoClose(uint32_t) {
    return Export(__func__, [] { return theApp.setup.Close(); });
}

di_severity_t MENDO_CALL DiMendoVersion(int32_t* version) {
    return Export(__func__, [&] {
        if (version) *version = DI_INTERFACE_VERSION;
        return Given(version);
    });
}

di_severity_t MENDO_CALL DiMendoGetFeatures(di_features_t* features) {
    return Export(__func__, [&] { return Given(features) && theApp.features.Fill(*features); });
}

di_severity_t MENDO_CALL DiMendoAddCallback(uint32_t type, di_event_callback_t callback) {
    Guarded([&] { return services.callbacks.Add(type, callback); });
    return mendoGetErrorReturn();
}

di_severity_t MENDO_CALL DiMendoCancel() {
    services.callbacks.Cancel();
    return DI_OK;
}

di_severity_t MENDO_CALL DiErrorGetMessage(const char** text) {
    const char* message = nullptr;
    Guarded([&] {
        message = mendoGetErrorMessage();
        return true;
    });
    if (text) *text = message;
    mendoClearError();
    return DI_OK;
}

di_severity_t MENDO_CALL DiMemoryGetMap(di_mem_map_t* map) {
    return Export(__func__, [&] {
        if (!Given(map) || !Given(map->areas, debuggee.Mcu().map.areas.size())) return false;
        theApp.features.FillMap(*map);
        return true;
    });
}

di_severity_t MENDO_CALL DiMemoryRead(di_addr_t address, di_value_t* values, uint32_t count) {
    return ConfiguredExport(__func__, [&] {
        return Given(values, count) && services.memory.Read(di_addr_linear(address), {values, count});
    });
}

di_severity_t MENDO_CALL DiMemoryWrite(di_addr_t address, const di_value_t* values, uint32_t count) {
    return ConfiguredExport(__func__, [&] {
        return debuggee.IgnoresInHotPlug("DiMemoryWrite")
            || (Given(values, count) && services.memory.Write(di_addr_linear(address), {values, count}));
    });
}

di_severity_t MENDO_CALL DiMemoryDownload(uint32_t, uint32_t phase, uint32_t format, uint32_t size, di_addr_t address,
                                          const void* data) {
    return ConfiguredExport(__func__, [&] {
        if (format != DI_FORMAT_BINARY)
            return Fail(Error::DownloadFormat, "Only binary data download is supported by MENDO");
        if (phase == DI_DOWNLOAD_ABORT) return Fail(Error::NotImplemented, "Download abort not implemented");
        if (phase != DI_DOWNLOAD_DATA) return true;
        return Given(data, size)
            && services.memory.Download(di_addr_linear(address), {static_cast<const uint8_t*>(data), size});
    });
}

di_severity_t MENDO_CALL DiRegisterRead(uint32_t id, di_value_t* value) {
    return Export(nullptr, [&] {
        if (!Given(value)) return false;
        *value = di_make_value(0);
        if (!debuggee.configured) {
            mendoTrace("Tried to read register %d while chip not configured => nothing done", static_cast<int>(id));
            return true;
        }
        const auto number = services.registers.Read(id);
        if (number) *value = di_make_value(*number);
        return number.has_value();
    });
}

di_severity_t MENDO_CALL DiRegisterWrite(uint32_t id, di_value_t value) {
    return ConfiguredExport(__func__, [&] { return services.registers.Write(id, di_value_number(value)); });
}

di_severity_t MENDO_CALL DiBreakpointSet(di_bkpt_t* record, uint32_t type, di_addr_t address, uint32_t w1, uint32_t w2,
                                         uint32_t w3) {
    return ConfiguredExport(__func__, [&] {
        if (type != DI_BREAKPOINT_EXECUTION) {
            return Fail(Error::NotImplemented, "DiBreakpointSet does not manage breakpoint type 0x%02x", type);
        }
        if (!Given(record)) return false;
        const uint32_t linear = di_addr_linear(address) & 0xFFFFFF;
        const auto id = services.breakpoints.Set(linear);
        *record = {id.value_or(record->id), type, address, {w1, w2, w3}};
        mendoTrace("Set breakpoint at 0x%08x: ID=%d", linear, static_cast<int>(record->id));
        return id.has_value();
    });
}

di_severity_t MENDO_CALL DiBreakpointClear(uint32_t id) {
    return Export(nullptr, [&] {
        mendoTrace("DiBreakpointClear: ID=%d", static_cast<int>(id));
        return debuggee.RequireConfigured() && services.breakpoints.Clear(id);
    });
}

di_severity_t MENDO_CALL DiBreakpointClearAll() {
    return ConfiguredExport(__func__, [] {
        services.directBreakpoints.ForgetComparators();
        return services.breakpoints.ClearAll();
    });
}

di_severity_t MENDO_CALL DiExecResetChild() {
    return ConfiguredExport(__func__, [] {
        return debuggee.IgnoresInHotPlug("chip reset") || services.run.SendChipReset(ResetMode::Srst);
    });
}

di_severity_t MENDO_CALL DiExecContinue() {
    return ConfiguredExport(
        __func__, [] { return debuggee.IgnoresInHotPlug("continue cmd") || Released(services.run.Continue()); });
}

di_severity_t MENDO_CALL DiExecSingleStep(uint32_t count) {
    return ConfiguredExport(__func__, [&] {
        if (count != 1)
            return Fail(Error::NotImplemented, "Not able to single step %d instructions", static_cast<int>(count));
        return debuggee.IgnoresInHotPlug("step cmd") || Released(services.run.Step());
    });
}

di_severity_t MENDO_CALL DiExecStop() {
    return ConfiguredExport(__func__, [] { return services.run.Stop(); });
}

di_severity_t MENDO_CALL DiExecGetStatus(di_exec_status_t* status) {
    return ConfiguredExport(__func__, [&] { return Given(status) && theApp.status.GetStatus(*status); });
}

di_severity_t MENDO_CALL DiDirectCommand(const char* command, uint32_t asynchronous) {
    return Export(nullptr, [&] {
        mendoTrace("->DiDirectCommand(%s)", command ? command : "");
        if (asynchronous) return Fail(Error::NotImplemented);
        theApp.commands.Run(TextOf(command));
        return true;
    });
}

di_severity_t MENDO_CALL DiDirectReadNoWait(uint32_t maximum, char* buffer, uint32_t* length) {
    const size_t size = theApp.commands.ReadAnswer({buffer, buffer ? maximum : 0});
    if (length) *length = static_cast<uint32_t>(size);
    return DI_OK;
}

int32_t MENDO_CALL BivoApi_Reset(int32_t mode) {
    return LinkExport([&](cBivoLink& link) { return link.Reset(static_cast<ResetMode>(mode)); });
}

int32_t MENDO_CALL BivoApi_SetHostSpeedMode(int32_t mode) {
    return LinkExport([&](cBivoLink& link) { return link.SetHostSpeedMode(static_cast<HostSpeed>(mode)); });
}

int32_t MENDO_CALL BivoApi_MemoryRead(uint32_t address, uint8_t* buffer, uint32_t length) {
    return LinkExport([&](cBivoLink& link) {
        return Given(buffer, length) && link.MemoryRead(address, {buffer, length});
    });
}

int32_t MENDO_CALL BivoApi_MemoryWrite(uint32_t address, const uint8_t* buffer, uint32_t length) {
    return LinkExport([&](cBivoLink& link) {
        return Given(buffer, length) && link.MemoryWrite(address, {buffer, length});
    });
}
