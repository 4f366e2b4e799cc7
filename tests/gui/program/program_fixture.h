#pragma once

#include <gmock/gmock.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

#include "engine/include/tessik60.h"
#include "gui/dialogs/hard_conf_dialog.h"
#include "gui/frame/main_frame.h"
#include "gui/model/document.h"
#include "gui/views/device_views.h"
#include "gui/views/dump_editor.h"
#include "gui/views/dump_view.h"
#include "gui/views/sector_bar.h"
#include "tests/support/scratch.h"
#include "tests/support/test_bench.h"
#include "tests/support/test_host.h"

namespace kelmora::test {

using namespace gui;

/// Works through the modal windows as they open: a queued step for each dialog, and for a message box with no
/// step the answer `answer` (or OK). The texts of all message boxes are kept.
class Modals {
public:
    using Step = std::function<void(QWidget& dialog)>;

    Modals() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Serve(); });
        timer_.start(2);
    }

    void Then(Step step) { steps_.push_back(std::move(step)); }
    [[nodiscard]] bool Pending() const { return !steps_.empty(); }
    std::vector<std::string> TakeBoxes() { return std::exchange(boxes_, {}); }

    QMessageBox::StandardButton answer = QMessageBox::Yes;
    /// Looks at each message box before it is answered.
    std::function<void(QMessageBox& box)> inspect;

private:
    void Serve() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == served_) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes_.push_back(box->text().toStdString());
            served_ = box;
            if (inspect) inspect(*box);
            box->button(box->button(answer) ? answer : QMessageBox::Ok)->click();
            return;
        }
        if (steps_.empty()) return;
        served_ = modal;
        // As the user sees it: the dialog is the active window, and keys go to its focused field.
        modal->activateWindow();
        if (!QTest::qWaitForWindowActive(modal)) ADD_FAILURE() << "the dialog never became active";
        const Step step = std::move(steps_.front());
        steps_.pop_front();
        step(*modal);
    }

    QTimer timer_;
    std::deque<Step> steps_;
    std::vector<std::string> boxes_;
    QPointer<QWidget> served_;
};

/// Clicks a dialog's button by its text.
inline void Click(QWidget& dialog, const QString& text) {
    for (auto* button : dialog.findChildren<QAbstractButton*>()) {
        if (button->text().remove('&') != text || !button->isVisible()) continue;
        // A radio button or check box takes a click only on its box and its label.
        const bool boxed = button->isCheckable() && !qobject_cast<QPushButton*>(button);
        return QTest::mouseClick(button, Qt::LeftButton, {}, boxed ? QPoint(6, button->height() / 2) : QPoint());
    }
    ADD_FAILURE() << "no button " << text.toStdString();
}

/// Clicks into a field of a dialog, found by its name or else as the first line edit, and types over its text.
inline void Fill(QWidget& dialog, const QString& text, const char* name = nullptr) {
    auto* field = name ? dialog.findChild<QLineEdit*>(name) : dialog.findChild<QLineEdit*>();
    ASSERT_TRUE(field) << (name ? name : "no field");
    QTest::mouseClick(field, Qt::LeftButton);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

/// Enter, in the field of the dialog that has its focus.
inline void PressEnter(QWidget& dialog) {
    QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Return);
}

/// Answers the address-range dialog.
inline std::function<void(QWidget&)> ChooseRange(const QString& start, const QString& end) {
    return [start, end](QWidget& dialog) {
        Fill(dialog, start, "start");
        Fill(dialog, end, "end");
        PressEnter(dialog);
    };
}

/// Types a path into a file dialog and confirms it.
inline Modals::Step ChooseFile(const std::string& path) {
    return [path](QWidget& dialog) {
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_TRUE(name) << "not a file dialog";
        name->setFocus();
        name->setText(QString::fromStdString(path));
        QTest::keyClick(name, Qt::Key_Return);
    };
}

/// Picks the device in the configuration dialog with the mouse, then presses `button`.
inline Modals::Step Configure(const QString& device, const QString& button = "OK") {
    return [device, button](QWidget& dialog) {
        ASSERT_TRUE(qobject_cast<CHardConfDlg*>(&dialog)) << "not the configuration dialog";
        for (auto* list : dialog.findChildren<QListWidget*>()) {
            const auto items = list->findItems(device, Qt::MatchExactly);
            if (items.isEmpty()) continue;
            list->scrollToItem(items.front());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.front()).center());
        }
        Click(dialog, button);
    };
}

/// Every byte of an area's image, from its first address to its last.
inline Bytes ImageOf(CAreaContext& area) {
    Bytes bytes;
    for (uint64_t address = area.GetFirstAddress(); address <= area.GetLastAddress(); ++address) {
        bytes.push_back(area.GetByte(static_cast<uint32_t>(address)));
    }
    return bytes;
}

inline std::string PathToText(const Path& path) {
    return platform::PathToText(path);
}

/// The program's window and document on the real engine and plug-in, in front of a factory-new simulated bench.
class ProgramTest : public testing::Test {
protected:
    static constexpr uint32_t kFlash = 0x08000000;

    ProgramTest() { bench.Set("Chip", chip); }
    ~ProgramTest() override {
        frame.reset();
        document.reset();
        ECloseComm();
    }

    /// The first document, with the configuration dialog answered as a new user does.
    void Start(const QString& device = "QOR32-410", const QString& button = "OK") {
        modals.Then(Configure(device, button));
        Restart();
    }

    /// The program once more, as the last run left the profile.
    void Restart() {
        Launch();
        if (HasFatalFailure()) return;
        FocusTab("FLASH");
        frame->OutputPane().Text().clear();
    }

    /// The program as it starts, with the keyboard where the start leaves it.
    void Launch() {
        if (frame) {
            ASSERT_TRUE(frame->close());
        }
        frame.reset();
        document.reset();
        ECloseComm();
        frame = std::make_unique<CMainFrame>();
        document = std::make_unique<CUmbrinDoc>();
        frame->SetDocument(*document);
        document->OnNewDocument();
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        ASSERT_FALSE(modals.Pending());
    }

    /// A key of the frame, as the user presses it after a dialog has closed.
    void Key(const char* keys) {
        if (!frame->isActiveWindow()) {
            frame->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        }
        QTest::keySequence(frame->windowHandle(), QKeySequence(keys));
    }
    /// Typing into the current tab, where the frame keeps its focus.
    void Type(const QString& text) {
        QWidget* focus = frame->focusWidget();
        ASSERT_TRUE(focus);
        QTest::keyClicks(focus, text);
    }
    void Trigger(CommandId id) { frame->Bars().Action(id).trigger(); }

    /// Makes a tab current with the mouse and gives it the focus.
    void FocusTab(const QString& name) {
        QTabBar* bar = frame->Tabs().tabBar();
        for (int index = 0; index < bar->count(); ++index) {
            if (bar->tabText(index) == name) QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        }
        ASSERT_EQ(frame->Tabs().tabText(frame->Tabs().currentIndex()), name);
        frame->Tabs().currentWidget()->setFocus();
    }

    /// Toggles a sector's check box in the sector bar with the keyboard.
    void ToggleSector(int sector) {
        auto* list = dynamic_cast<CSectorFlashVw&>(*frame->CurrentTab()).SectorBar().findChild<QListWidget*>();
        list->setCurrentRow(sector);
        QTest::keyClick(list, Qt::Key_Space);
        frame->Tabs().currentWidget()->setFocus();
    }

    [[nodiscard]] CDumpView& Dump() const { return *dynamic_cast<CDumpView*>(frame->CurrentTab()); }
    [[nodiscard]] CAreaContext& Area() const { return frame->CurrentTab()->GetContext(); }
    [[nodiscard]] std::string Output() const { return frame->OutputPane().Text().toPlainText().toStdString(); }

    /// The chip's flash, as the bench keeps it.
    Bytes ChipFlash() {
        ECloseComm();
        return bench.Flash(chip);
    }

    /// A program file of `bytes` at `address` in Intel HEX.
    std::string HexFile(const std::string& name, uint32_t address, const Bytes& bytes) const;

    std::string chip = "QOR32-410";
    TestBench bench;
    PolledClock clock;
    ScratchFolder files;
    Modals modals;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CUmbrinDoc> document;
};

}  // namespace kelmora::test
