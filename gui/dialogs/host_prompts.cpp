#include "gui/dialogs/host_prompts.h"

#include <QApplication>
#include <QMessageBox>

namespace kelmora::gui {
namespace {

/// The libraries end their texts with a line break, which would leave a blank line in the box.
QString Shown(const char* text) {
    QString shown = QString::fromLocal8Bit(text);
    while (shown.endsWith('\n')) shown.chop(1);
    return shown;
}

}  // namespace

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
