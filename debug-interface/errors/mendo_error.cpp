#include "debug-interface/errors/mendo_error.h"

#include "common/error_log.h"
#include "debug-interface/errors/trace.h"

namespace kelmora::mendo {
namespace {

constexpr int kModuleNumber = 40;

constexpr err_entry_t kEntries[] = {
    {Error::BadParameters, 2, "Bad Parameters: Ignored"},
    {Error::OutOfMemory, 7, "Out of Memory Error"},
    {Error::Interrupted, 6, "Current job interrupted on user request"},
    {Error::ChipNotInitialized, 5, "Chip not initialized (should be chosen)"},
    {Error::CannotOpenFile, 5, "Can't open file"},
    {Error::NoTarget, 5, "No hardware target selected"},
    {Error::IncompatibleVersion, 7, "Incompatible MENDO version between debugger and emulator"},
    {Error::NotImplemented, 4, "Invalid call to a non implemented MENDO function"},
    {Error::NonExistentMemory, 7, "Memory write error: non existant memory"},
    {Error::PatternTooLarge, 5, "Required pattern of data exceed maximum authorized size"},
    {Error::FlashWrite, 5, "Flash memory write error"},
    {Error::FlashSector, 5, "Flash memory sector error"},
    {Error::FlashTimeout, 5, "Flash memory programming error: timeout while scanning PGM bit"},
    {Error::RomWrite, 7, "Can't modify data in ROM"},
    {Error::TrapVectorPatch, 7, "Error while patching the TRAP vector for debug with BIVO"},
    {Error::UnknownStopReason, 5,
     "The chip has stopped but don't know why. One possible cause is: TRAP instruction executed by the application"},
    {Error::FlashVerification, 5, "Verification of flash memory failed after write operation"},
    {Error::InvalidMemoryRead, 5, "Try to read non valid memory"},
    {Error::InterruptWhileProgramming, 7, "Non Maskable interrupt occurred while programming the flash"},
    {Error::FlashProtected, 7, "Flash programming error: attempt to program to a protected area"},
    {Error::FlashWhileRunning, 5, "Flash memory not accessible while core is running"},
    {Error::DatabaseRead, 5, "Error when reading configuration database"},
    {Error::DatabaseAccess, 5, "Can't access configuration database"},
    {Error::UnsupportedMcu, 5, "This MCU is not supported"},
    {Error::UnknownOption, 5, "Unknown option for this MCU"},
    {Error::UnknownOptionValue, 5, "Unknown value for this option"},
    {Error::OptionAction, 5, "Error in the extraction of the action that is associated to an option value"},
    {Error::OptionValueExtraction, 5, "Error while extracting an option value from the configuration database"},
    {Error::TmuFailed, 5, "Temporary Memory Unprotection procedure failed"},
    {Error::TmuFile, 5, "TMU unlock file parsing error"},
    {Error::BootCodeTooLarge, 5,
     "For better debugging performance, the user bootcode size must be reduced. You need to change the UBC option"},
    {Error::ReadOutProtected, 5,
     "The Flash Memory Read-out protection option must be disabled for debug. Disabling this option will first erase "
     "the whole Flash Memory."},
    {Error::HardwareWatchdog, 5, "The debug is not possible with the Hardware Watchdog option selected"},
    {Error::SectorZeroTooLarge, 5,
     "For better debugging performance, the Flash sector 0 size must be reduced. You need to change the corresponding "
     "option"},
    {Error::ProtectionSet, 5,
     "The flash memory readout protection is set or about to be set; it must be disabled before debugging, and "
     "disabling it firstly erases the whole flash"},
    {Error::ProprietaryCodeAtRisk, 5,
     "CAUTION: Risk to loose proprietary code !\n"
     "Readout protection and propietary code protection are simultaneously set on the micro (or about to be set);\n"
     "Readout protection needs to be disabled before debugging, but this erases the whole flash, proprietary code area "
     "included;\n"
     "Set or remove the ROP only if you are able to reprogram the proprietary code afterwards."},
    {Error::ProprietaryCodeWillBeErased, 5,
     "Readout protection is about to be disabled; flash memory (including proprietary code) will be erased"},
    {Error::FlashWillBeErased, 5, "Readout protection is about to be disabled; flash memory will be erased"},
    {Error::ProtectionMustBeRemoved, 5,
     "Readout protection has been set but needs now to be disabled in order to be able to debug"},
    {Error::UnknownRegister, 5, "Unknown register"},
    {Error::UnexpectedRegisters, 5, "Unexpected value in chip internal registers"},
    {Error::ChipLost, 5, "Chip lost while getting context"},
    {Error::ResetDuringContext, 5, "External reset occurred while getting context: application restarts"},
    {Error::NoBreakpointResource, 5, "No more hardware breakpoint resource available"},
    {Error::InconsistentBreakpoints, 5, "Inconsistent breakpoint list"},
    {Error::ReservedBreakpoint, 5, "Can't set such hardware breakpoint because reserved for internal use"},
    {Error::NoAnswer, 5, "No answer from the BIVO: check chip connections and power supply; try a power on reset"},
    {Error::NoHardwareStep, 5,
     "Hardware stepping is not available on MCU without Debug Module; change the stepping mode"},
    {Error::AbortImpossible, 5,
     "Abort command is not possible in current CPU state (HALT, WFI or Protected code execution)"},
    {Error::NoHotPlug, 7, "Hot plug mode is not available on the selected micro"},
    {Error::CoreForbidsAccess, 5, "Core state (HALT, WFI, Protected code execution) forbids access"},
    {Error::CoreRunning, 5, "Not possible while the core is running: stop it first"},
    {Error::S19Address, 5, "s19 file corrupted: bad address"},
    {Error::S19Checksum, 5, "s19 file corrupted: bad checksum"},
    {Error::S19Format, 5, "s19 file corrupted: bad format"},
    {Error::S19Size, 5, "The s19 file is either bigger than expected, or contains several separated areas"},
    {Error::DownloadFormat, 5, "Download error: bad format"},
    {Error::WrongMcu, 7, "Configuration error: detected MCU different from the selected one"},
    {Error::OptionParameter, 5, "Bad parameter in MCU option management"},
    {Error::OptionsNotComplemented, 5, "Option bytes read error: not complemented; please use a programmer"},
    {Error::OptionWrite, 5, "Can't write the option bytes to the chip"},
    {Error::OptionsBadlyProgrammed, 5, "Option bytes badly programmed to the chip"},
    {Error::DebugOptionsBadlyProgrammed, 5, "Debug Module options badly programmed to the chip"},
    {Error::Parser, 2, "Parser error"},
};

// Built ahead of the library's other static objects, which may still fail while they are destroyed.
[[gnu::init_priority(200)]] const cErrModule kModule({"mendo-error", kEntries}, kModuleNumber);

}  // namespace

bool Fail(Error error) {
    kModule.SetError(static_cast<int>(error));
    return false;
}

bool HasError() {
    return ErrorRegistry().GetCurrent() != 0;
}

void mendoClearError() {
    ErrorRegistry().Clear();
}

int mendoGetErrorReturn() {
    constexpr int kPlainError = 5;
    const int severity = ErrorRegistry().GetSeverity();
    return severity >= 0 && severity <= kFatalSeverity ? severity : kPlainError;
}

const char* mendoGetErrorMessage() {
    const char* message = ErrorRegistry().Message();
    if (message) mendoTrace("%s", message);
    ErrorLog().Dump();
    return message;
}

}  // namespace kelmora::mendo
