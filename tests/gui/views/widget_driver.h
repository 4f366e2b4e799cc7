/*
 * Helpers that let a test act as the user of a window: wait until it is active, send keys to its
 * focused widget, press a button by its text and answer message boxes.
 */
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <string>
#include <utility>
#include <vector>

namespace kelmora::test {

inline void Activate(QWidget& window) {
    window.show();
    window.activateWindow();
    // A failure here returns from this function only; the calling test goes on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

/// A key for whichever widget of the window has the focus.
inline void Press(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(window.focusWidget(), key, modifiers);
}

inline void Type(QWidget& window, const QString& text) {
    // The focus is looked up once, so the whole text goes to one widget even if a character moves
    // the focus.
    QTest::keyClicks(window.focusWidget(), text);
}

inline void Choose(QWidget& window, const QString& buttonText) {
    for (auto* button : window.findChildren<QAbstractButton*>()) {
        if (button->text() == buttonText) return QTest::keyClick(button, Qt::Key_Space);
    }
    ADD_FAILURE() << "No button " << buttonText.toStdString();
}

/// Answers every message box and keeps its text.
class MessageBoxes {
public:
    MessageBoxes() {
        // A modal box blocks the test in an event loop of its own, where this timer still fires
        // and can click.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            texts_.push_back(box->text().toStdString());
            box->button(box->button(answer) ? answer : QMessageBox::Ok)->click();
        });
        timer_.start(1);
    }

    // Empties the list, so the next call returns only later texts.
    std::vector<std::string> Take() { return std::exchange(texts_, {}); }

    QMessageBox::StandardButton answer = QMessageBox::Yes;

private:
    QTimer timer_;
    std::vector<std::string> texts_;
};

}  // namespace kelmora::test
