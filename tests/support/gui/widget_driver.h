#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <string>

#include "tests/support/gui/modals.h"

// What a user does with the mouse and the keyboard, on real widgets.
namespace kelmora::test {

inline void Activate(QWidget& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

/// A key for the widget with the focus.
inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus) << "nothing to type into";
    QTest::keyClick(focus, key, modifiers);
}

/// A key for whichever widget of the window has the focus; a box that has just closed may leave no window active,
/// and then no shortcut would work, so the window is made active first.
inline void Press(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    if (!window.isActiveWindow()) {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QTest::keyClick(window.focusWidget() ? window.focusWidget() : &window, key, modifiers);
}

inline void Type(QWidget& window, const QString& text) {
    QTest::keyClicks(window.focusWidget(), text);
}

/// Enter, in the field of the dialog that has its focus.
inline void PressEnter(QWidget& dialog) {
    QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Return);
}

inline void ClickAt(QWidget& widget, QPoint at) {
    QTest::mouseClick(&widget, Qt::LeftButton, {}, at);
}

/// Presses a button, found by its text as written with its mnemonic, with the space bar.
inline void Choose(QWidget& window, const QString& buttonText) {
    for (auto* button : window.findChildren<QAbstractButton*>()) {
        if (button->text() == buttonText) return QTest::keyClick(button, Qt::Key_Space);
    }
    ADD_FAILURE() << "No button " << buttonText.toStdString();
}

/// Clicks a visible button, found by its text without its mnemonic.
inline void Click(QWidget& window, const QString& text) {
    for (auto* button : window.findChildren<QAbstractButton*>()) {
        if (button->text().remove('&') != text || !button->isVisible()) continue;
        // A radio button or check box takes a click only on its box and its label.
        const bool boxed = button->isCheckable() && !qobject_cast<QPushButton*>(button);
        return ClickAt(*button, boxed ? QPoint(6, button->height() / 2) : button->rect().center());
    }
    ADD_FAILURE() << "no button " << text.toStdString();
}

/// Clicks the tab with this title; false when there is none.
inline bool ClickTab(QTabBar& bar, const QString& title) {
    for (int index = 0; index < bar.count(); ++index) {
        if (bar.tabText(index) == title) {
            ClickAt(bar, bar.tabRect(index).center());
            return true;
        }
    }
    return false;
}

/// Clicks into the field and types over its text.
inline void TypeOver(QLineEdit& field, const QString& text) {
    ClickAt(field, field.rect().center());
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_Delete);
    QTest::keyClicks(&field, text);
}

/// Types over a field of a dialog, found by its name or else as the first line edit.
inline void Fill(QWidget& dialog, const QString& text, const char* name = nullptr) {
    auto* field = name ? dialog.findChild<QLineEdit*>(name) : dialog.findChild<QLineEdit*>();
    ASSERT_TRUE(field) << (name ? name : "no field");
    TypeOver(*field, text);
}

/// Enters a path into a file dialog and confirms it.
inline void TypeFileName(QWidget& dialog, const std::string& path) {
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_TRUE(name) << "not a file dialog";
    name->setFocus();
    name->setText(QString::fromStdString(path));
    QTest::keyClick(name, Qt::Key_Return);
}

/// A step that answers the next file dialog with a path.
inline Modals::Step ChooseFile(const std::string& path) {
    return [path](QWidget& dialog) { TypeFileName(dialog, path); };
}

/// A step that answers the address-range dialog.
inline Modals::Step ChooseRange(const QString& start, const QString& end) {
    return [start, end](QWidget& dialog) {
        Fill(dialog, start, "start");
        Fill(dialog, end, "end");
        PressEnter(dialog);
    };
}

}  // namespace kelmora::test
