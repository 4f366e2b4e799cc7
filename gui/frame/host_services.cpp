#include "gui/frame/host_services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>

#include "gui/dialogs/host_prompts.h"
#include "platform/host.h"

namespace kelmora::gui {
namespace {

constexpr qint64 kPumpMilliseconds = 20;

// Latched, because a press and its release often arrive in the same batch of events.
bool escapePressed = false;

}  // namespace

HostServices::HostServices() {
    qApp->installEventFilter(this);
    platform::HostServices& offered = platform::OfferedServices();
    offered.confirm = [](const char* question) { return AskQuestion(QApplication::activeWindow(), question); };
    offered.notify = [](const char* title, const char* text) { ShowNotice(QApplication::activeWindow(), title, text); };
    // Called between two byte steps: a pass over the events costs more than a step, so one a few milliseconds is
    // enough to keep the window painted and to see Escape.
    offered.pumpEvents = [] {
        static QElapsedTimer sincePump;
        if (sincePump.isValid() && sincePump.elapsed() < kPumpMilliseconds) return;
        QCoreApplication::processEvents();
        sincePump.start();
    };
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
