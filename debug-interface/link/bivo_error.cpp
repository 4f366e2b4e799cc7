#include "debug-interface/link/bivo_error.h"

namespace kelmora::mendo {
namespace {

constexpr int kModuleNumber = 30;

constexpr err_entry_t kEntries[] = {
    {BivoError::NotImplemented, 7, "Not implemented"},
    {BivoError::UnknownHardware, 7, "Unknown hardware"},
    {BivoError::IncompatibleHardware, 7, "Detected hardware not compatible with software"},
    {BivoError::Timeout, 7, "Comm timeout"},
    {BivoError::BadParameter, 7, "Comm param error"},
    {BivoError::ChipDoesNotAnswer, 7, "Comm init error: chip does not answer"},
    {BivoError::Communication, 7, "Bivo communication error"},
    {BivoError::Aborted, 7, "Command aborted by user"},
    {BivoError::ApplicationReset, 7, "Application reset detected during BIVO communication"},
    {BivoError::Calibration, 7, "Can not initialize BIVO communication: check RC calibration"},
    {BivoError::NoVoltage, 7, "No voltage detected on BIVO connector: check BIVO connection and application voltage"},
    {BivoError::MemoryRead, 7, "Memory read error"},
    {BivoError::MemoryWrite, 7, "Memory write error"},
    {BivoError::CannotLoadLibrary, 7, "Can't load library"},
    {BivoError::RLinkConnection, 7, "RLink connection error"},
    {BivoError::RLinkDriverMissing, 7, "RLink driver not found"},
    {BivoError::RLinkCommunication, 7, "RLink communication error"},
    {BivoError::DravikConnection, 7, "Dravik connection error"},
    {BivoError::DravikCommunication, 7, "Dravik communication error"},
};

}  // namespace

BivoErrorModule::BivoErrorModule() : TypedErrorModule({"Bivo error", kEntries}, kModuleNumber) {}

}  // namespace kelmora::mendo
