#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class QLabel;
class QRadioButton;

namespace kelmora::gui {

class ByteField;

/// A dump that can be searched.
class SearchTarget {
public:
    [[nodiscard]] virtual uint32_t GetFirstAddress() const = 0;
    [[nodiscard]] virtual uint32_t GetLastAddress() const = 0;
    [[nodiscard]] virtual uint32_t CaretAddress() const = 0;
    /// The first match at or after `from`.
    [[nodiscard]] virtual std::optional<uint32_t> Search(std::span<const uint8_t> pattern, uint32_t from) const = 0;
    /// Takes the focus and puts the caret on the address.
    virtual void ShowMatch(uint32_t address) = 0;

protected:
    ~SearchTarget() = default;
};

/// The modeless search that all dumps share. It keeps its mode and text while it is hidden.
class CSearchDlg : public QDialog {
    Q_OBJECT

public:
    /// `activeTarget` gives the current tab, or null when that is no dump.
    CSearchDlg(std::function<SearchTarget*()> activeTarget, QWidget* parent);

    /// Shows the dialog in front, with the keyboard in "Find what:" over its last text.
    void Present();

private:
    void SetHexMode(bool hex);
    void FindNext();
    /// Empty, after telling the user, when the field holds no pattern.
    std::vector<uint8_t> TakePattern();

    std::function<SearchTarget*()> activeTarget_;
    QRadioButton* hexMode_;
    ByteField* field_;
    QLabel* example_;
};

}  // namespace kelmora::gui
