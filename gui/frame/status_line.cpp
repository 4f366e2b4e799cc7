#include "gui/frame/status_line.h"

namespace kelmora::gui {

StatusLine::StatusLine() {
    progress_->setTextVisible(false);
    progress_->setMaximumHeight(fontMetrics().height());
    addWidget(progress_, 1);
    progress_->hide();
    ShowAddress("@ <Unknown>");
}

QLabel* StatusLine::AddPane(const QString& widthOf) {
    auto* pane = new QLabel;
    pane->setTextFormat(Qt::PlainText);
    pane->setMinimumWidth(fontMetrics().horizontalAdvance(widthOf));
    addPermanentWidget(pane);
    return pane;
}

void StatusLine::ShowConfiguration(const QString& hardware, const QString& device, const QString& protocol) {
    hardware_->setText(hardware);
    device_->setText(device);
    protocol_->setText(protocol);
}

void StatusLine::SetProgress(int percent) {
    // The bar would repaint itself, and with it flush the whole window, at every percent.
    progress_->setUpdatesEnabled(false);
    progress_->setValue(percent);
    progress_->setUpdatesEnabled(true);
}

void StatusLine::BeginProgress(const QColor& colour) {
    QPalette colours;
    colours.setColor(QPalette::Highlight, colour);
    colours.setColor(QPalette::Base, Qt::white);
    clearMessage();
    progress_->setPalette(colours);
    progress_->setValue(0);
    progress_->show();
}

}  // namespace kelmora::gui
