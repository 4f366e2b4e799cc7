#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>

namespace kelmora::gui {

/// Prompts or the progress bar on the left; the caret address and the configuration on the right.
class StatusLine : public QStatusBar {
public:
    StatusLine();

    void ShowAddress(const QString& text) { address_->setText(text); }
    void ShowConfiguration(const QString& hardware, const QString& device, const QString& protocol);

    void BeginProgress(const QColor& colour);
    /// Painted with the next events that the operation lets through, not at once.
    void SetProgress(int percent);
    void EndProgress() { progress_->hide(); }

private:
    QLabel* AddPane(const QString& widthOf);

    QProgressBar* progress_ = new QProgressBar;
    QLabel* address_ = AddPane("<@ 0XAAAAAAAA> ");
    QLabel* hardware_ = AddPane("VUB-ZvXXXXXXXXXXX");
    QLabel* device_ = AddPane("ZvXXXXXXXXXXXXX");
    QLabel* protocol_ = AddPane("XXXXXXXXXXXXXXX");
};

}  // namespace kelmora::gui
