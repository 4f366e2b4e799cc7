#include "gui/dialogs/properties_dialog.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "gui/dialogs/check_list.h"
#include "gui/dialogs/ok_cancel.h"

namespace kelmora::gui {
namespace {

/// The name after the last separator, or the whole path when nothing follows one.
QString FileNameOf(const std::string& path) {
    const QString text = QString::fromStdString(path);
    const qsizetype slash = std::max(text.lastIndexOf('\\'), text.lastIndexOf('/'));
    return slash < 0 || slash + 1 == text.size() ? text : text.mid(slash + 1);
}

}  // namespace

CPropertiesDlg::CPropertiesDlg(const Preferences& preset, bool pageMode, QWidget* parent)
    : QDialog(parent), checkList_(new QListWidget), logFileName_(new QLabel), preferences_(preset) {
    setWindowTitle("Properties");
    ShowCheckBoxes(*checkList_);
    for (const CheckItem& flag : preferences_.flags) {
        auto* item = new QListWidgetItem(QString::fromStdString(flag.name), checkList_);
        item->setFlags(flag.enabled ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::NoItemFlags);
        // An item that cannot be changed shows unchecked.
        item->setCheckState(flag.enabled && flag.on ? Qt::Checked : Qt::Unchecked);
    }
    checkList_->setMinimumWidth(checkList_->sizeHintForColumn(0) + 4 * checkList_->frameWidth()
                                + 2 * fontMetrics().averageCharWidth());
    checkList_->setMinimumHeight(checkList_->sizeHintForRow(0) * static_cast<int>(preferences_.flags.size() + 1)
                                 + 2 * checkList_->frameWidth());
    logFileName_->setTextFormat(Qt::PlainText);
    logFileName_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* browse = new QPushButton("Browse");
    connect(browse, &QPushButton::clicked, this, &CPropertiesDlg::Browse);

    auto* layout = new QGridLayout(this);
    layout->addWidget(checkList_, 0, 0, 1, 2);
    layout->addWidget(new QLabel("Log file :"), 1, 0, 1, 2);
    layout->addWidget(logFileName_, 2, 0);
    layout->addWidget(browse, 2, 1);
    layout->setColumnStretch(0, 1);
    if (!pageMode) {
        auto* buttons = MakeOkCancel(this);
        buttons->setOrientation(Qt::Vertical);
        layout->addWidget(buttons, 0, 2, 3, 1, Qt::AlignTop);
    }
    ShowLogFile();
}

Preferences CPropertiesDlg::Result() const {
    Preferences result = preferences_;
    for (int i = 0; i < checkList_->count(); ++i) {
        // An item that cannot be changed is off: what it stands for is not available.
        result.flags.at(static_cast<size_t>(i)).on = checkList_->item(i)->checkState() == Qt::Checked;
    }
    return result;
}

void CPropertiesDlg::Browse() {
    // The log need not exist yet: it is made when logging starts.
    QFileDialog dialog(this, QString(), QString::fromStdString(preferences_.logFile),
                       "log Files (*.log);;All Files (*)");
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix("log");
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    preferences_.logFile = QDir::toNativeSeparators(dialog.selectedFiles().front()).toStdString();
    ShowLogFile();
}

void CPropertiesDlg::ShowLogFile() {
    logFileName_->setText(FileNameOf(preferences_.logFile));
    logFileName_->setToolTip(QString::fromStdString(preferences_.logFile));
}

std::optional<Preferences> RunPreferences(const Preferences& preset, QWidget* parent) {
    CPropertiesDlg dialog(preset, false, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Result();
}

}  // namespace kelmora::gui
