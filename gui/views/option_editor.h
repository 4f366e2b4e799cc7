#pragma once

#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

namespace kelmora::gui {

class ByteField;
class CValueListCtrl;

/// The option bytes that an editor shows. Bytes and their fields are told apart by position, as names may repeat.
class OptionSource {
public:
    struct Field {
        std::string name;
        std::vector<std::string> valueNames;
        std::string valueName;  ///< Empty when the current value has no name.
    };

    [[nodiscard]] virtual size_t ByteCount() const = 0;
    [[nodiscard]] virtual uint8_t GetCurrentValue(size_t byte) const = 0;
    /// Reserved bits keep their defaults.
    virtual void Write(size_t byte, uint8_t value) = 0;

    /// From bit 7 down.
    [[nodiscard]] virtual std::vector<Field> FieldsOf(size_t byte) const = 0;
    virtual void SetFieldValue(size_t byte, size_t field, const std::string& valueName) = 0;

protected:
    ~OptionSource() = default;
};

/// Sets option bytes field by field, by the names of the values, or all at once in hexadecimal.
class OptionEditor : public QWidget {
    Q_OBJECT

public:
    OptionEditor(OptionSource& options, QWidget* parent);

    void ShowData();
    void EndInPlaceEdit();

signals:
    void Edited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The field that a row of the list stands for.
    struct Place {
        int row;
        size_t byte;
        size_t field;
    };

    void BuildRows();
    void ApplyChosenValue(int row, const QString& valueName);
    void ApplyTypedBytes();

    OptionSource& options_;
    ByteField* hexField_;
    CValueListCtrl* list_;
    std::vector<Place> places_;
};

}  // namespace kelmora::gui
