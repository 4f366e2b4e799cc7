#include "debug-interface/link/prog_error.h"

namespace kelmora::mendo {
namespace {

constexpr int kModuleNumber = 42;

constexpr err_entry_t kEntries[] = {
    {ProgError::Timeout, 7, "Prog timeout"},
    {ProgError::BadParameter, 7, "Prog param error"},
    {ProgError::MemoryRead, 7, "Memory read error"},
    {ProgError::MemoryWrite, 7, "Memory write error"},
    {ProgError::MonitorStart, 7, "Failed executing programming monitor"},
    {ProgError::Status, 7, "Error getting prog status"},
    {ProgError::Buffer, 7, "Buffer programming error"},
    {ProgError::Protected, 7, "Attempt to write to protected area"},
    {ProgError::FileOpen, 7, "File open error"},
    {ProgError::FileRead, 7, "File read error"},
};

}  // namespace

ProgErrorModule::ProgErrorModule() : TypedErrorModule({"Bivo PROG error", kEntries}, kModuleNumber) {}

}  // namespace kelmora::mendo
