#include "tests/support/gui/modals.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

namespace kelmora::test {

Modals::Modals() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Serve(); });
    timer_.start(2);
}

Modals::~Modals() {
    EXPECT_TRUE(steps_.empty()) << steps_.size() << " modal windows did not appear";
}

void Modals::Then(Step step) {
    Queue([](QWidget& window) { return qobject_cast<QMessageBox*>(&window) == nullptr; }, std::move(step));
}

void Modals::Queue(std::function<bool(QWidget&)> fits, Step step) {
    steps_.push_back({std::move(fits), std::move(step)});
}

void Modals::Serve() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == served_) return;
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!steps_.empty() && steps_.front().fits(*modal)) {
        served_ = modal;
        if (box) boxes_.push_back(box->text().toStdString());
        // Later, in the window's own loop, so that what the step opens runs its loop outside this timer's; and as the
        // user sees it: the window is active, and keys go to its focused field.
        QTimer::singleShot(0, modal, [step = std::move(steps_.front().step), modal] {
            modal->activateWindow();
            if (!QTest::qWaitForWindowActive(modal)) ADD_FAILURE() << "the dialog never became active";
            step(*modal);
        });
        steps_.pop_front();
    } else if (box) {
        served_ = box;
        boxes_.push_back(box->text().toStdString());
        if (inspect) inspect(*box);
        box->button(box->button(answer) ? answer : QMessageBox::Ok)->click();
    } else if (strict) {
        served_ = modal;
        ADD_FAILURE() << "unexpected " << modal->metaObject()->className();
        if (auto* dialog = qobject_cast<QDialog*>(modal)) QTimer::singleShot(0, dialog, &QDialog::reject);
    }
}

}  // namespace kelmora::test
