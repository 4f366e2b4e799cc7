#include "debug-interface/services/registers.h"

#include <algorithm>

namespace kelmora::mendo {

struct Registers::Register {
    const char* name;
    int index;
    uint32_t defaultId;
    uint32_t cCpuContext::*field;
    uint32_t mask;
    uint32_t McuDescription::*limit;  ///< In place of a field; read only.
};

constexpr std::array<Registers::Register, Registers::kCount> Registers::kTable{{
    {"PC", 5, 0, &cCpuContext::pc, 0xFFFFFFFF},
    {"SP", 3, 5, &cCpuContext::sp, 0xFFFFFFFF},
    {"CC", 1, 1, &cCpuContext::cc, 0xFF},
    {"A", 2, 2, &cCpuContext::a, 0xFF},
    {"X", 4, 4, &cCpuContext::x, 0xFFFF},
    {"Y", 0, 3, &cCpuContext::y, 0xFFFF},
    {"SP_OVERFLOW", 6, 6, nullptr, 0, &McuDescription::stackBottom},
    {"SP_UNDERFLOW", 7, 7, nullptr, 0, &McuDescription::stackTop},
}};

Registers::Registers(Debuggee& debuggee) : debuggee_(debuggee) {
    std::ranges::transform(kTable, ids_.begin(), &Register::defaultId);
}

void Registers::BindName(di_reg_map_entry_t& entry) {
    const std::string name(TextOf(entry.name));
    const auto* found = std::ranges::find(kTable, name, &Register::name);
    entry.known = found != kTable.end();
    if (entry.known) {
        ids_[found - kTable.begin()] = entry.id;
    } else {
        mendoTrace("%s register not supported by MENDO", name.c_str());
    }
}

std::optional<uint32_t> Registers::Read(uint32_t id) const {
    const Register* found = Find(id);
    if (!found || (found->field && !debuggee_.RequireTarget("mendoGetContext"))) return std::nullopt;
    const uint32_t value = found->field ? debuggee_.context.*found->field : debuggee_.Mcu().*found->limit;
    mendoTrace("Read register %d: = 0x%08x", static_cast<int>(id), value);
    return value;
}

bool Registers::Write(uint32_t id, uint32_t value) {
    const Register* found = Find(id);
    // What is written reaches the chip with the context of the next run, so it could not reach a running core.
    if (!found || !debuggee_.RequireTarget("mendoGetContext") || !debuggee_.RequireStopped("Register write"))
        return false;
    if (found->field) debuggee_.context.*found->field = value & found->mask;
    mendoTrace("Write register %d (MENDO): = 0x%08x", found->index, value);
    return true;
}

const Registers::Register* Registers::Find(uint32_t id) const {
    const auto* bound = std::ranges::find(ids_, id);
    if (bound == ids_.end()) {
        Fail(Error::UnknownRegister, "Register ID %d not found", static_cast<int>(id));
        return nullptr;
    }
    const Register& found = kTable[bound - ids_.begin()];
    mendoTrace("mendoRegisterGetInternalID => %s", found.name);
    return &found;
}

}  // namespace kelmora::mendo
