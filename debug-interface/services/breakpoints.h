#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "debug-interface/services/cell_settings.h"

namespace kelmora::mendo {

/// The debugger's execution breakpoints. One that is alone in a cell fills both comparators; a second takes BK2.
class Breakpoints {
public:
    Breakpoints(Debuggee& debuggee, CellSettings& settings) : debuggee_(debuggee), settings_(settings) {}

    /// The new breakpoint's id. A refusal changes nothing.
    std::optional<uint32_t> Set(uint32_t address);
    bool Clear(uint32_t id);

    /// Frees every cell, whoever has set it.
    bool ClearAll();

    /// For cells whose images have been reset. The ids go on, so that an old one never frees a new breakpoint.
    void Forget() { nodes_.clear(); }

    /// The core is released with the comparators as the list has them now; its next stop is theirs.
    void Arm();

    /// Of the breakpoints that were armed when the core was last released.
    [[nodiscard]] std::optional<uint32_t> FindOwner(size_t cell, Comparator comparator) const;

private:
    enum Resource { kBk1, kBk2, kBoth };
    struct Node {
        uint32_t id;
        size_t cell;
        Resource resource;
    };

    std::optional<Resource> Occupy(size_t cell, bool shared, uint32_t address);
    bool Vacate(const Node& node);
    bool ModifyUsedResource(size_t cell, Resource from, Resource to);
    void TraceCell(size_t cell) const;

    Debuggee& debuggee_;
    CellSettings& settings_;
    std::deque<Node> nodes_;  ///< Newest first.
    std::deque<Node> armed_;  ///< As the list was at the last release.
    uint32_t nextId_ = 0;     ///< No id is given out twice while the library is loaded.
};

}  // namespace kelmora::mendo
