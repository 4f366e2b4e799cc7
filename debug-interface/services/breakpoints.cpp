#include "debug-interface/services/breakpoints.h"

#include <algorithm>

namespace kelmora::mendo {

std::optional<uint32_t> Breakpoints::Set(uint32_t address) {
    if (!debuggee_.RequireMcu("mendoIcdBkptSet")) return std::nullopt;
    for (size_t cell = 0; cell < debuggee_.cells.Count(); ++cell) {
        // Two breakpoints at one address look like one, but they fill the cell.
        const bool full = std::ranges::count(nodes_, cell, &Node::cell) >= 2;
        const int inUse = full ? 2 : settings_.ComparatorsInUse(cell);
        if (inUse == 2) continue;

        const auto resource = Occupy(cell, inUse == 1, address);
        if (!resource) return std::nullopt;
        TraceCell(cell);
        nodes_.push_front({nextId_, cell, *resource});
        return nextId_++;
    }
    Fail(Error::NoBreakpointResource);
    return std::nullopt;
}

bool Breakpoints::Clear(uint32_t id) {
    const auto node = std::ranges::find(nodes_, id, &Node::id);
    if (node == nodes_.end()) {
        mendoTrace("Breakpoint %d not found in the list", static_cast<int>(id));
        if (nodes_.empty()) mendoTrace("The list is empty !");
        return Fail(Error::InconsistentBreakpoints);
    }
    if (!debuggee_.RequireMcu("mendoIcdBkptClear") || !Vacate(*node)) return false;
    TraceCell(node->cell);
    nodes_.erase(node);
    return true;
}

bool Breakpoints::ClearAll() {
    if (!debuggee_.RequireMcu("mendoIcdBkptClearSpecial")) return false;
    for (size_t cell = 0; cell < debuggee_.cells.Count(); ++cell) {
        mendoTrace("Free cell %zu", cell);
        settings_.SetCondition(cell, 0);
    }
    for (const Node& node : nodes_) mendoTrace("Free bkpt %u in list", node.id);
    nodes_.clear();
    return true;
}

void Breakpoints::Arm() {
    armed_ = nodes_;
}

std::optional<uint32_t> Breakpoints::FindOwner(size_t cell, Comparator comparator) const {
    const Resource wanted = comparator == Comparator::Bk1 ? kBk1 : kBk2;
    const auto node = std::ranges::find_if(
        armed_, [&](const Node& n) { return n.cell == cell && (n.resource == wanted || n.resource == kBoth); });
    const bool found = node != armed_.end();
    mendoTrace("Found bkpt ID (cell = %zu, BK%d) : %d", cell, wanted + 1, found ? static_cast<int>(node->id) : -1);
    return found ? std::optional(node->id) : std::nullopt;
}

std::optional<Breakpoints::Resource> Breakpoints::Occupy(size_t cell, bool shared, uint32_t address) {
    mendoTrace("Setting BK%d in cell %zu", shared ? 2 : 1, cell);
    if (shared && !ModifyUsedResource(cell, kBoth, kBk1)) return std::nullopt;
    settings_.Set(cell, {cr1::kFetchAtEither, shared ? settings_.Current(cell).bk1 : address, address});
    return shared ? kBk2 : kBoth;
}

bool Breakpoints::Vacate(const Node& node) {
    // The list outlives a deselected MCU, until the next one is configured.
    const int inUse = node.cell < debuggee_.cells.Count() ? settings_.ComparatorsInUse(node.cell) : 0;
    if (inUse == 0) return Fail(Error::InconsistentBreakpoints, "mendoIcdBkptClear: Bad icd cell status");

    // Two breakpoints at one address look like one, but the cell must stay for the other.
    if (inUse == 1 && (node.resource == kBoth || std::ranges::count(nodes_, node.cell, &Node::cell) == 1)) {
        settings_.SetCondition(node.cell, 0);
        return true;
    }

    const bool first = node.resource == kBk1;
    mendoTrace("Removing BK%d in ICD cell %zu", first ? 1 : 2, node.cell);
    if (!ModifyUsedResource(node.cell, first ? kBk2 : kBk1, kBoth)) return false;
    const CellSetting setting = settings_.Current(node.cell);
    settings_.SetAddress(node.cell, first ? Comparator::Bk1 : Comparator::Bk2, first ? setting.bk2 : setting.bk1);
    return true;
}

bool Breakpoints::ModifyUsedResource(size_t cell, Resource from, Resource to) {
    const auto node = std::ranges::find_if(nodes_, [&](const Node& n) { return n.cell == cell && n.resource == from; });
    if (node != nodes_.end()) {
        mendoTrace("Changing bkpt used resource for %u from %d to %d", node->id, from, to);
        node->resource = to;
        return true;
    }
    mendoTrace("mendoModifyUsedResource: Breakpoint %d of cell %zu not found in the list", from, cell);
    if (nodes_.empty()) return Fail(Error::InconsistentBreakpoints, "The list is empty !");
    return Fail(Error::InconsistentBreakpoints, "First item = bkpt %d on cell %zu", nodes_.front().resource,
                nodes_.front().cell);
}

void Breakpoints::TraceCell(size_t cell) const {
    const cDmRegister& image = debuggee_.cells[cell];
    mendoTrace("Configuring ICD cell : 0x%02x 0x%06x 0x%06x", image.Get(DmReg::Cr1), image.Address(Comparator::Bk1),
               image.Address(Comparator::Bk2));
}

}  // namespace kelmora::mendo
