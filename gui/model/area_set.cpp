#include "gui/model/area_set.h"

#include <algorithm>

#include "gui/model/area_file_list.h"
#include "gui/model/option_byte.h"

namespace kelmora::gui {

std::optional<int> CAreaSet::Add(std::unique_ptr<CArea> area) {
    const auto id = area && area->GetContext() ? area->GetContext()->GetId() : std::nullopt;
    if (!id) return std::nullopt;
    const auto existing = std::ranges::find(areas_, *id, &decltype(areas_)::value_type::first);
    if (existing != areas_.end())
        existing->second = std::move(area);
    else
        areas_.emplace_back(*id, std::move(area));
    loadedSinceBlank_.erase(*id);
    return id;
}

void CAreaSet::Clear() {
    areas_.clear();
    loadedSinceBlank_.clear();
}

CArea* CAreaSet::Find(int key) const {
    const auto found = std::ranges::find(areas_, key, &decltype(areas_)::value_type::first);
    return found == areas_.end() ? nullptr : found->second.get();
}

CAreaContext* CAreaSet::FindContext(int key) const {
    CArea* area = Find(key);
    return area ? area->GetContext() : nullptr;
}

CAreaFileList* CAreaSet::FindFiles(int key) const {
    CArea* area = Find(key);
    return area ? area->GetFiles() : nullptr;
}

CArea* CAreaSet::FindNamed(const std::string& name) const {
    CArea* named = nullptr;
    for (const auto& [key, area] : areas_) {
        if (area->GetContext() && area->GetContext()->GetName() == name) named = area.get();
    }
    return named;
}

std::optional<int> CAreaSet::FindForRange(uint32_t first, uint32_t last) const {
    for (const auto& [key, area] : areas_) {
        const CAreaContext* context = area->GetContext();
        if (context && !dynamic_cast<const COptionContext*>(context) && context->IsValidRange(first, last)) return key;
    }
    return std::nullopt;
}

std::vector<int> CAreaSet::Keys() const {
    std::vector<int> keys;
    for (const auto& entry : areas_) keys.push_back(entry.first);
    return keys;
}

std::vector<std::pair<int, CArea*>> CAreaSet::Entries() const {
    std::vector<std::pair<int, CArea*>> entries;
    for (const auto& [key, area] : areas_) entries.emplace_back(key, area.get());
    return entries;
}

bool CAreaSet::AnyFileListModified() const {
    return std::ranges::any_of(
        areas_, [](const auto& entry) { return entry.second->GetFiles() && entry.second->GetFiles()->IsModified(); });
}

bool CAreaSet::AnyFiles() const {
    return std::ranges::any_of(
        areas_, [](const auto& entry) { return entry.second->GetFiles() && entry.second->GetFiles()->GetCount() > 0; });
}

}  // namespace kelmora::gui
