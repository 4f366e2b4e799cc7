#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "debug-interface/include/mendo.h"
#include "debug-interface/services/debuggee.h"

namespace kelmora::mendo {

/// The CPU registers under the ids that the debugger has given them. They are those of the last break.
class Registers {
public:
    explicit Registers(Debuggee& debuggee);

    void BindName(di_reg_map_entry_t& entry);
    [[nodiscard]] std::optional<uint32_t> Read(uint32_t id) const;
    bool Write(uint32_t id, uint32_t value);

private:
    struct Register;
    static constexpr size_t kCount = 8;
    static const std::array<Register, kCount> kTable;

    [[nodiscard]] const Register* Find(uint32_t id) const;

    Debuggee& debuggee_;
    std::array<uint32_t, kCount> ids_{};
};

}  // namespace kelmora::mendo
