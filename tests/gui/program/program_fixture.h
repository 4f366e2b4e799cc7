#pragma once

#include <gmock/gmock.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>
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
#include "tests/support/gui/widget_driver.h"
#include "tests/support/scratch.h"
#include "tests/support/test_bench.h"
#include "tests/support/test_host.h"

namespace kelmora::test {

using namespace gui;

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
        ClickTab(*frame->Tabs().tabBar(), name);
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
