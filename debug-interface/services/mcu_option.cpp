#include "debug-interface/services/mcu_option.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "debug-interface/services/failure.h"

namespace kelmora::mendo {

const mcu_option_value_t& cMCUOptionT::Current() const {
    static const mcu_option_value_t kNone;
    return description_.values.empty() ? kNone : description_.values[current_];
}

std::string cMCUOptionT::OfferedValues(bool onlyCurrent) const {
    std::string list;
    const std::string* previous = nullptr;
    for (const mcu_option_value_t& value : description_.values) {
        const bool offered = &value == &Current() || (!onlyCurrent && !(value.dbgCompat & compat::kBlocksDebugging));
        if (!offered || (previous && *previous == value.name)) continue;
        list += (previous ? "," : "") + value.name;
        previous = &value.name;
    }
    return list;
}

bool cMCUOptionT::SelectByName(const std::string& name) {
    const auto found = std::ranges::find(description_.values, name, &mcu_option_value_t::name);
    if (found == description_.values.end()) {
        return Fail(Error::UnknownOptionValue,
                    "cMCUOptionT::GetValueIdxByName : %s is an invalid value for the option %s", name.c_str(),
                    Name().c_str());
    }
    current_ = found - description_.values.begin();
    chosen_ = true;
    return true;
}

bool cMCUOptionT::SelectByImage(std::span<const uint8_t> image) {
    size_t index = 0;
    if (!FindByImage(image, index)) return false;
    current_ = index;
    chosen_ = false;
    return true;
}

bool cMCUOptionT::FindByImage(std::span<const uint8_t> image, size_t& found) const {
    int onChip = 0;
    for (size_t index = 0; index < description_.values.size(); ++index) {
        const auto action = ActionOf(index);
        if (!action) return Traced("Action parameter extraction error in GetValueIdxByActionParamValue");
        if (!RequireWithin(*action, image.size())) return false;
        onChip = image[action->byte] & action->mask;
        if (onChip == action->value) {
            found = index;
            return true;
        }
    }
    return Fail(Error::UnknownOptionValue,
                "Can't find in the database any value for %s that corresponds to the value read on the chip (0x%02x)",
                Name().c_str(), onChip);
}

bool cMCUOptionT::CanProtect() const {
    return std::ranges::any_of(description_.values,
                               [](const mcu_option_value_t& value) { return value.dbgCompat & compat::kProtection; });
}

bool cMCUOptionT::ProtectsIn(std::span<const uint8_t> image, bool& protects) const {
    size_t index = 0;
    if (!FindByImage(image, index)) return false;
    protects = (description_.values[index].dbgCompat & compat::kProtection) != 0;
    return true;
}

bool cMCUOptionT::RequireWithin(const OptionAction& action, size_t size) const {
    return action.byte < size
        || Fail(Error::OptionAction, "Bad action parameter in option %s: option byte %u not managed", Name().c_str(),
                action.byte);
}

std::optional<OptionAction> cMCUOptionT::ActionOf(size_t index) const {
    if (index >= description_.values.size()) {
        Fail(Error::DatabaseRead, "cMCUOptionT::ExtractActionParameter : m_NbOfValues=%zu", description_.values.size());
        return std::nullopt;
    }
    const std::string& text = description_.values[index].action;
    std::array<uint32_t, 3> fields{};
    size_t start = 0;
    for (uint32_t& field : fields) {
        const char* first = text.c_str() + start;
        char* end = nullptr;
        field = static_cast<uint32_t>(std::strtoul(first, &end, 16));
        if (end == first) {
            Fail(Error::DatabaseRead,
                 "cMCUOptionT::ExtractActionParameter Failure (a parameter was found which could not be extracted)");
            return std::nullopt;
        }
        const size_t comma = text.find(',', start);
        start = comma == std::string::npos ? text.size() : comma + 1;
    }
    // A value or mask cut to a byte would set other bits than the database names.
    if (fields[1] > 0xFF || fields[2] > 0xFF) {
        Fail(Error::DatabaseRead, "Bad action parameter in option %s: %s does not fit in one byte", Name().c_str(),
             text.c_str());
        return std::nullopt;
    }
    return OptionAction{fields[0], static_cast<uint8_t>(fields[1]), static_cast<uint8_t>(fields[2])};
}

}  // namespace kelmora::mendo
