#include "gui/dialogs/host_prompts.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>

namespace kelmora::gui {
namespace {

/// The libraries end their texts with a line break, which would leave a blank line in the box.
QString Shown(const char* text) {
    QString shown = QString::fromLocal8Bit(text);
    while (shown.endsWith('\n')) shown.chop(1);
    return shown;
}

}  // namespace

void FitToText(QMessageBox& box) {
    auto* label = box.findChild<QLabel*>("qt_msgbox_label");
    if (!label) return;
    const QFontMetrics metrics = label->fontMetrics();
    int widest = 0;
    for (const QString& line : box.text().split('\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
    const QScreen* screen = box.screen();
    const int room = screen ? screen->availableGeometry().width() * 3 / 4 : widest;
    label->setMinimumWidth(std::min(widest + metrics.averageCharWidth(), room));
}

bool AskQuestion(QWidget* parent, const char* question) {
    const QString text = Shown(question);
    QMessageBox box(text.startsWith("Warning") ? QMessageBox::Warning : QMessageBox::Question,
                    QApplication::applicationName(), text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    box.setWindowModality(Qt::ApplicationModal);
    return box.exec() == QMessageBox::Yes;
}

void ShowNotice(QWidget* parent, const char* title, const char* text) {
    QMessageBox box(QMessageBox::Information, QString::fromLocal8Bit(title), Shown(text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace kelmora::gui
