#include "gui/frame/host_services.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>

#include "platform/host.h"

namespace kelmora::gui {
namespace {

// Latched, because a press and its release often arrive in the same batch of events.
bool escapePressed = false;

int ShowBox(QMessageBox::Icon icon, const char* title, const char* text, QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, title, text, buttons, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);  // The questions are about locking a chip.
    return box.exec();
}

}  // namespace

HostServices::HostServices() {
    qApp->installEventFilter(this);
    platform::HostServices& offered = platform::OfferedServices();
    offered.confirm = [](const char* question) {
        return ShowBox(QMessageBox::Question, "", question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    offered.notify = [](const char* title, const char* text) {
        ShowBox(QMessageBox::Information, title, text, QMessageBox::Ok);
    };
    offered.pumpEvents = [] { QCoreApplication::processEvents(); };
    offered.escapePressed = [] { return escapePressed; };
}

HostServices::~HostServices() {
    platform::OfferedServices() = {};
}

void HostServices::ForgetEscape() {
    escapePressed = false;
}

bool HostServices::eventFilter(QObject* /*receiver*/, QEvent* event) {
    // Escape in a question box answers the question.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && !QApplication::activeModalWidget()) {
        escapePressed = true;
    }
    return false;
}

}  // namespace kelmora::gui
