#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class QLineEdit;
class QListWidget;

namespace kelmora::gui {

/// What the address dialogs know of an area.
struct ValidAddresses {
    struct Range {
        uint32_t first = 0;
        uint32_t last = 0;
    };

    std::vector<Range> lines;  ///< The map, in its own order.
    std::function<bool(uint32_t first, uint32_t last)> isValidRange;
};

/// A start and an end address, with the list of the map's lines to pick them from.
class AddressFields {
public:
    /// The widgets are `owner`'s, which lays them out.
    AddressFields(ValidAddresses valid, QWidget* owner);

    /// The two edits with their labels.
    [[nodiscard]] QWidget* Form() const { return form_; }
    [[nodiscard]] QLineEdit* Start() const { return start_; }
    [[nodiscard]] QLineEdit* End() const { return end_; }
    [[nodiscard]] QListWidget* List() const { return list_; }

    /// Tells the user when the range is not within the area.
    [[nodiscard]] bool Check(const ValidAddresses::Range& range) const;

private:
    ValidAddresses valid_;
    QWidget* form_;
    QLineEdit* start_;
    QLineEdit* end_;
    QListWidget* list_;
};

}  // namespace kelmora::gui
