#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "gui/model/document_frame.h"

class QLabel;
class QListWidget;

namespace kelmora::gui {

/// The option flags, one check item each, and the activity log's file. It is a page of the project sheet, where the
/// sheet's buttons confirm it, or a dialog of its own for the preferences.
class CPropertiesDlg : public QDialog {
    Q_OBJECT

public:
    CPropertiesDlg(const Preferences& preset, bool pageMode, QWidget* parent = nullptr);

    /// What the controls show now: the log file and every flag. Items that cannot be changed keep their state.
    [[nodiscard]] Preferences Result() const;

private:
    void Browse();
    void ShowLogFile();

    QListWidget* checkList_;
    QLabel* logFileName_;
    Preferences preferences_;
};

/// The Preferences command's dialog; nothing when cancelled.
[[nodiscard]] std::optional<Preferences> RunPreferences(const Preferences& preset, QWidget* parent);

}  // namespace kelmora::gui
