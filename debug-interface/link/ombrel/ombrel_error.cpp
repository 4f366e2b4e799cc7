#include "debug-interface/link/ombrel/ombrel_error.h"

namespace kelmora::mendo {
namespace {

constexpr int kModuleNumber = 11;

constexpr err_entry_t kEntries[] = {
    {OmbrelError::Firmware, 5, "Unknown error in firmware"},
    {OmbrelError::BadRequest, 5, "Bad command sent to the device", "Bad vendor request ID"},
    {OmbrelError::UnknownParameter, 5, "Bad command sent to the device", "Unknown param"},
    {OmbrelError::UnstableAfterLoad, 5, "Can not recover stable state after FPGA load error"},
    {OmbrelError::NotReadyToLoad, 5, "Not ready to program the FPGA"},
    {OmbrelError::LoadSequence, 5, "FPGA programming sequence error"},
    {OmbrelError::JtagChain, 5, "JTAG chain error: check probe connections"},
    {OmbrelError::I2cNoAnswer, 5, "I2C device not responding"},
    {OmbrelError::I2c, 5, "Error with I2C device"},
    {OmbrelError::FirmwareTooRecent, 5, "Emulator firmware is too recent for the current debugger version"},
    {OmbrelError::BadParameter, 5, "Bad command sent to the device", "Bad param"},
    {OmbrelError::UnexpectedAnswer, 5, "Unexpected answer from the emulator"},
    {OmbrelError::BadCommandParameter, 5, "Bad parameter in command sent to the emulator"},
    {OmbrelError::HostIntVersion, 7, "This netlist integrates a communication module incompatible with this software",
     "unexpected Host Int version"},
    {OmbrelError::Halted, 5, "Can't access emulator memory while in HALT mode"},
    {OmbrelError::WaitingForInterrupt, 5, "Can't access emulator memory while in WFI mode"},
    {OmbrelError::AccessTimeout, 5, "Time out while accessing emulator memory"},
    {OmbrelError::Access, 5, "Unknown error while accessing emulator memory"},
    {OmbrelError::NotImplemented, 5, "Invalid call to a non implemented function"},
    {OmbrelError::LoadTimeout, 5, "Timeout reached while loading PLD"},
    {OmbrelError::Load, 5, "Unexpected error while loading PLD"},
    {OmbrelError::CryptMode, 7, "Unknown PLD crypt mode"},
    {OmbrelError::OutOfMemory, 7, "No more memory"},
    {OmbrelError::FileOpen, 7, "Can't open file"},
    {OmbrelError::FileRead, 7, "Can't read file"},
    {OmbrelError::PeripheralParameter, 7, "Bad parameter in command for Ombrel peripheral"},
    {OmbrelError::Clock, 5, "Couldn't configure clock"},
    {OmbrelError::ChainLength, 7, "JTAG chain error: unexpected number of devices detected"},
    {OmbrelError::TebConnection, 7, "TEB is badly connected: check connectors"},
    {OmbrelError::UnsupportedEmulator, 7, "Current version of emulator cannot be supported"},
    {OmbrelError::FirmwareTooOld, 7, "Emulator firmware is too old for the current debugger version"},
    {OmbrelError::DacParameter, 5, "Bad parameter for MEB DAC configuration"},
};

}  // namespace

OmbrelErrorModule::OmbrelErrorModule() : TypedErrorModule({"Ombrel error", kEntries}, kModuleNumber) {}

}  // namespace kelmora::mendo
