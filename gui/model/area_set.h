#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/model/area_context.h"

namespace kelmora::gui {

/// The areas of the device, keyed by the engine's area index and kept in the device's order, with the files that
/// each has loaded since its image was last made blank.
class CAreaSet {
public:
    /// The area under its engine index, which it gets back; nothing when the engine has no such area. An area of the
    /// same index is replaced.
    std::optional<int> Add(std::unique_ptr<CArea> area);
    void Clear();

    [[nodiscard]] CArea* Find(int key) const;
    [[nodiscard]] CAreaContext* FindContext(int key) const;
    [[nodiscard]] CAreaFileList* FindFiles(int key) const;
    /// The area of that name, or null.
    [[nodiscard]] CArea* FindNamed(const std::string& name) const;
    /// The first non-option area whose map covers the range.
    [[nodiscard]] std::optional<int> FindForRange(uint32_t first, uint32_t last) const;

    /// In the device's order.
    [[nodiscard]] std::vector<int> Keys() const;
    [[nodiscard]] std::vector<std::pair<int, CArea*>> Entries() const;

    [[nodiscard]] bool AnyFileListModified() const;
    /// Some area has a file to program.
    [[nodiscard]] bool AnyFiles() const;

    /// The files loaded into the area since its image was last made blank, in the order they were loaded.
    [[nodiscard]] std::vector<std::string>& LoadedSinceBlank(int key) { return loadedSinceBlank_[key]; }

private:
    std::vector<std::pair<int, std::unique_ptr<CArea>>> areas_;
    std::map<int, std::vector<std::string>> loadedSinceBlank_;
};

}  // namespace kelmora::gui
