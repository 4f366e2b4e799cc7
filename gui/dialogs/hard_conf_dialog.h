#pragma once

#include <QDialog>
#include <array>
#include <string>

#include "gui/model/document_frame.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace kelmora::gui {

/// Chooses the tool, its protocol and port, the device and its protections, or the same with simulated hardware.
/// It runs as a dialog of its own, or as the first page of the project sheet (`embedded`), whose OK calls `Confirm`.
class CHardConfDlg : public QDialog {
    Q_OBJECT

public:
    CHardConfDlg(bool projectOpen, bool embedded, QWidget* parent = nullptr);

    /// Before the dialog is shown: what it starts from. The protections are kept while the device stays the same.
    void Preset(const HardwareChoice& preset);
    /// What the user chose; the CPU frequency is always empty, since no device offers a choice.
    [[nodiscard]] const HardwareChoice& Choice() const { return choice_; }
    /// The user changed a selection, or the demo choice, since the dialog was set up.
    [[nodiscard]] bool IsModified() const { return modified_ || choice_.demo != preset_.demo; }

    /// The OK of the page: false when the user would rather not lose project settings.
    bool Confirm();

signals:
    /// A selection was changed by the user.
    void Modified();
    /// On a page of the project sheet: Demo was pressed and confirmed; the sheet decides what follows.
    void DemoChosen();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Fill();
    void OnHardwareSelChange();
    void OnModeSelChange();
    void OnDeviceSelChange();
    void FillProtections(const std::string& previousDevice);
    void OnDemo();
    /// Asks about losing project settings when that may happen; true to go on.
    bool MayLoseSettings();
    void ReadControls();

    bool projectOpen_;
    bool embedded_;
    bool modified_ = false;
    bool initialising_ = false;
    bool filled_ = false;
    HardwareChoice preset_;
    HardwareChoice choice_;

    QListWidget* hardware_;
    QListWidget* mode_;
    QListWidget* port_;
    QListWidget* device_;
    QLineEdit* frequency_;
    QSpinBox* frequencySpin_;
    QLabel* protectionsLabel_;
    QListWidget* protections_;
    QPushButton* ok_;
    QPushButton* demo_;
    QPushButton* cancel_;
};

}  // namespace kelmora::gui
