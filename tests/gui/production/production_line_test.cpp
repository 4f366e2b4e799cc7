// The production line with real events on the real window, plug-in and simulated chip: option bytes chosen by name,
// read protection set and removed, and serial numbers written into board after board.

#include <gmock/gmock.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QToolBar>
#include <QTreeWidget>
#include <deque>
#include <filesystem>

#include "engine/include/tessik60.h"
#include "gui/dialogs/project_sheet.h"
#include "gui/dialogs/properties_dialog.h"
#include "gui/dialogs/serial_num_dialog.h"
#include "gui/dialogs/tab_file_page.h"
#include "gui/frame/command_bars.h"
#include "gui/frame/main_frame.h"
#include "gui/frame/text_pane.h"
#include "gui/model/document.h"
#include "gui/model/strategy.h"
#include "gui/views/option_view.h"
#include "platform/text.h"
#include "services/include/gostra60.h"
#include "tests/support/gui/widget_driver.h"
#include "tests/support/intel_hex.h"
#include "tests/support/test_bench.h"

namespace kelmora::test {
namespace {

using namespace gui;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// Serves as the device name in the settings and as the name of the chip's folder on the bench.
constexpr char kChip[] = "QOR32-410";
// Address of the first flash byte; subtracting it from an address gives the offset in the bench's
// copy.
constexpr uint32_t kFlash = 0x08000000;

/// The page of the sheet with this tab title.
void ShowPage(CProjectSheet& sheet, const QString& title) {
    // A missing page is recorded as a failure, but the caller carries on.
    if (!ClickTab(*sheet.findChild<QTabWidget*>()->tabBar(), title)) ADD_FAILURE() << "no page " << title.toStdString();
}

/// Presses a button of the sheet's current page, or with "OK", the sheet's own.
void PressInSheet(CProjectSheet& sheet, const QString& text) {
    // Only direct children are searched for the button box, so one inside a page cannot be
    // mistaken for the sheet's own. Any other text is looked up on the current page, so ShowPage
    // has to come first.
    if (text == "OK") return Click(*sheet.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly), text);
    Click(*sheet.findChild<QTabWidget*>()->currentWidget(), text);
}

class ProductionLine : public testing::Test {
protected:
    void SetUp() override {
        CSetWorkingDir((platform::PathToText(ProductDir()) + "/").c_str());
        for (const auto& [key, value] :
             {std::pair{"Hardware", "Dravik (simulated)"}, {"PROTOCOL", "SWD"}, {"DEVICE", kChip}, {"Port", "USB"}}) {
            // Stored before Start, so that the new window finds its hardware, protocol, device and
            // port.
            profile::WriteText("Last Settings", key, value);
        }
        // The firmware, without the bytes where the serial number goes.
        modals.strict = true;
        // 0x200 bytes cover 0x08000000 to 0x080001FF. The serial number tests write at offset
        // 0x100, inside this range, and therefore compare only the first 0x100 bytes with the
        // firmware.
        firmware = RandomBytes(0x200, 7);
        firmwarePath = folder.Write("firmware.hex", IntelHex(kFlash, firmware));
        Start();
    }
    void TearDown() override {
        // The window's tabs use the document to the last.
        frame.reset();
        document.reset();
        ECloseComm();
    }

    // Also used in the middle of a test to act as a restart of the program. The window must know
    // its document before the document is set up as new.
    void Start() {
        frame = std::make_unique<CMainFrame>();
        document = std::make_unique<CUmbrinDoc>();
        frame->SetDocument(*document);
        document->OnNewDocument();
        Activate(*frame);
    }

    /// Another board on the bench, straight from the factory.
    void NewBoard() {
        // The connection is closed before the chip's files go, so the next command connects afresh
        // and meets a blank chip. Removing a folder that is not there does nothing, so this also
        // works before the first board.
        ECloseComm();
        std::filesystem::remove_all(bench.Folder() / kChip);
    }

    void ShowTab(const QString& name) {
        // An ASSERT leaves only this function, not the test that called it. The output pane is
        // added to the message because it may tell why the tab is missing.
        ASSERT_TRUE(ClickTab(*frame->Tabs().tabBar(), name))
            << "no tab " << name.toStdString() << " of " << frame->Tabs().count() << "\n"
            << Output();
        ASSERT_EQ(frame->Tabs().tabText(frame->Tabs().currentIndex()), name);
    }

    /// On the option tab: picks the row of the `nth` field with this name.
    void ClickField(const QString& name, int nth = 0) {
        auto* list = frame->CurrentTab()->findChild<QTreeWidget*>();
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            // Field names repeat, so nth counts down at matching rows only. With LOW and 1, the
            // first LOW lowers it to 0 and the second is clicked.
            if (list->topLevelItem(row)->text(0) == name && nth-- == 0) {
                return ClickAt(*list->viewport(), list->visualItemRect(list->topLevelItem(row)).center());
            }
        }
        ADD_FAILURE() << "no field " << name.toStdString();
    }
    // Reads the first edit box of the current tab, so the option tab has to be showing.
    QString OptionHex() const { return frame->CurrentTab()->findChild<QLineEdit*>()->text(); }

    void ClickButton(CommandId id) {
        QToolBar& bar = frame->Bars().ToolBar();
        // The result is null when the action has no button on the bar; a disabled button fails the
        // check as well, since a click on it would do nothing.
        QWidget* button = bar.widgetForAction(&frame->Bars().Action(id));
        ASSERT_TRUE(button && button->isEnabled());
        ClickAt(*button, button->rect().center());
    }
    std::string Output() const { return frame->OutputPane().Text().toPlainText().toStdString(); }
    Bytes FlashBytes(uint32_t address, size_t count) const {
        const Bytes flash = bench.Flash(kChip);
        // Address 0x08000100 and count 4 copy the offsets 0x100 to 0x103. The whole range has to
        // lie inside the flash.
        return {flash.begin() + (address - kFlash), flash.begin() + (address - kFlash) + count};
    }

    /// Project New through its dialogs: `edit` fills the sheet; the firmware is the flash's file.
    void NewProject(const std::function<void(CProjectSheet&)>& edit) {
        projectPath = platform::PathToText(folder / "line.kmj");
        // The handlers are queued in the order the dialogs appear, and before the action is
        // triggered, because the dialogs run inside that call.
        modals.Then<QFileDialog>([this](QFileDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle().toStdString(), "Create New Project");
            TypeFileName(dialog, projectPath);
        });
        modals.Then<CProjectSheet>([edit](CProjectSheet& sheet) {
            edit(sheet);
            ShowPage(sheet, "FLASH");
            PressInSheet(sheet, "Add");
        });
        // Add opens this file dialog while the sheet is still up. Pressing OK therefore needs a
        // handler of its own, which runs once the firmware has been chosen.
        modals.Then<QFileDialog>([this](QFileDialog& dialog) { TypeFileName(dialog, firmwarePath); });
        modals.Then<CProjectSheet>([](CProjectSheet& sheet) { PressInSheet(sheet, "OK"); });
        frame->Bars().Action(CommandId::ProjectNew).trigger();
        ASSERT_TRUE(document->IsProjectOpen());
    }

    TestBench bench;
    ScratchFolder folder;
    Bytes firmware;
    std::string firmwarePath;
    std::string projectPath;
    Modals modals;
    // Members are destroyed in reverse order, which would take the document before the window that
    // uses it; TearDown resets both by hand for that reason.
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CUmbrinDoc> document;
};

TEST_F(ProductionLine, AnOptionChosenByNameIsProgrammedAndReadBack) {
    ShowTab("OPTIONS");
    // The second LOW belongs to the second user byte. Up moves it from digit F to E, so the two
    // user bytes read FF FE.
    ClickField("LOW", 1);
    Press(Qt::Key_Up);
    Press(Qt::Key_Return);
    EXPECT_THAT(OptionHex().toStdString(), HasSubstr("FF FE"));
    // Ctrl+P programs the current tab only.
    Press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_FALSE(frame->IsAborted()) << Output();

    // Every byte back to its blank value in the image, then what the chip holds.
    auto* hex = frame->CurrentTab()->findChild<QLineEdit*>();
    // Each byte shows as two digits with a blank between bytes: a text of 8 characters gives (8 +
    // 1) / 3 = 3 bytes.
    TypeOver(*hex, QString("FF").repeated(static_cast<int>(OptionHex().size() + 1) / 3));
    // Without this check, the FE seen after reading could be left over from the edit instead of
    // coming from the chip.
    ASSERT_THAT(OptionHex().toStdString(), Not(HasSubstr("FE")));
    Press(Qt::Key_R, Qt::ControlModifier);
    EXPECT_THAT(OptionHex().toStdString(), HasSubstr("FF FE"));
    auto* list = frame->CurrentTab()->findChild<QTreeWidget*>();
    EXPECT_EQ(list->findItems("LOW", Qt::MatchExactly).at(1)->text(1), "Low digit E");
    EXPECT_EQ(list->findItems("LOW", Qt::MatchExactly).at(0)->text(1), "Low digit F");
}

TEST_F(ProductionLine, ReadProtectionIsSetThroughItsDialogsAndRemovedInAProductionCycle) {
    ShowTab("OPTIONS");
    ClickField("READOUT");
    // A fresh chip starts at level 0, and the entry above it is level 1.
    Press(Qt::Key_Up);
    Press(Qt::Key_Return);
    modals.Then<QMessageBox>([](QMessageBox& question) {
        EXPECT_THAT(question.text().toStdString(), HasSubstr("*READ PROTECTION*"));
        // No is the default, so a hasty Return does not protect the chip. The handler has to click
        // Yes explicitly.
        EXPECT_EQ(static_cast<QAbstractButton*>(question.defaultButton()), question.button(QMessageBox::No));
        question.button(QMessageBox::Yes)->click();
    });
    Press(*frame, Qt::Key_P, Qt::ControlModifier);
    EXPECT_FALSE(frame->IsAborted()) << Output();
    EXPECT_THAT(modals.TakeBoxes(), testing::SizeIs(2)) << "the question, and whether to ask it again";

    ShowTab("FLASH");
    // Shows that the protection took effect in the chip and not just in the image.
    Press(*frame, Qt::Key_R, Qt::ControlModifier);
    EXPECT_THAT(Output(), HasSubstr("The device is protected"));

    NewProject([](CProjectSheet& sheet) {
        ShowPage(sheet, "Properties");
        auto* flags = sheet.findChild<CPropertiesDlg*>()->findChild<QListWidget*>();
        const auto unlock = flags->findItems("Unlock protection before a programming cycle", Qt::MatchExactly);
        ASSERT_EQ(unlock.size(), 1);
        ASSERT_TRUE(unlock[0]->flags().testFlag(Qt::ItemIsEnabled)) << "the device can be unprotected";
        flags->setFocus();
        // Space toggles the current item, so the list needs the focus and this row must be
        // current.
        flags->setCurrentItem(unlock[0]);
        Press(Qt::Key_Space);
    });
    // The chip is still protected here. Programming can succeed only if the cycle removes the
    // protection first.
    ClickButton(CommandId::ProgramAll);
    EXPECT_FALSE(frame->IsAborted()) << Output();
    EXPECT_EQ(FlashBytes(kFlash, firmware.size()), firmware);

    ShowTab("FLASH");
    // The same read that was refused before has to work now.
    Press(*frame, Qt::Key_R, Qt::ControlModifier);
    EXPECT_FALSE(frame->IsAborted()) << Output();
}

TEST_F(ProductionLine, DemoOnTheProjectSheetTakesEffectAndCancelInProjectNewKeepsTheProject) {
    modals.Then<QFileDialog>(
        [this](QFileDialog& dialog) { TypeFileName(dialog, platform::PathToText(folder / "demo.kmj")); });
    // No handler presses OK afterwards, so the Demo button has to finish the sheet by itself.
    modals.Then<CProjectSheet>([](CProjectSheet& sheet) { PressInSheet(sheet, "Demo"); });
    frame->Bars().Action(CommandId::ProjectNew).trigger();
    ASSERT_TRUE(document->IsProjectOpen());
    EXPECT_TRUE(document->IsDemo());
    EXPECT_TRUE(frame->TitleText().endsWith(" *** DEMO ***")) << frame->TitleText().toStdString();
    // Without unsaved changes there would be no save question to cancel below.
    ASSERT_TRUE(document->IsModified());

    modals.answer = QMessageBox::Cancel;
    frame->Bars().Action(CommandId::ProjectNew).trigger();
    EXPECT_EQ(modals.TakeBoxes().size(), 1U) << "the save question, and no file dialog after it";
    EXPECT_TRUE(document->IsProjectOpen());
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(document->GetPathName(), platform::PathToText(folder / "demo.kmj"));
}

TEST_F(ProductionLine, InSecureModeTheOptionTabIsLockedUntilTheProjectIsEdited) {
    NewProject([](CProjectSheet& sheet) {
        ShowPage(sheet, "Properties");
        auto* flags = sheet.findChild<CPropertiesDlg*>()->findChild<QListWidget*>();
        flags->setFocus();
        flags->setCurrentItem(flags->findItems("Activate secure mode on next project loading", Qt::MatchExactly)[0]);
        Press(Qt::Key_Space);
    });
    // The flag acts when a project is loaded, so the project is saved and opened again to turn
    // secure mode on.
    frame->Bars().Action(CommandId::ProjectSave).trigger();
    ASSERT_TRUE(frame->OpenProject(projectPath));
    ASSERT_TRUE(frame->IsSecureMode());

    ShowTab("OPTIONS");
    auto* hex = frame->CurrentTab()->findChild<QLineEdit*>();
    const QString shown = hex->text();
    EXPECT_FALSE(hex->isEnabled());
    EXPECT_FALSE(frame->CurrentTab()->findChild<QTreeWidget*>()->isEnabled());
    // The keys go straight to the box, because a disabled widget cannot take the focus and would
    // not get keys typed at the window.
    QTest::keyClicks(hex, "00");
    Press(*frame, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(hex->text(), shown);
    EXPECT_THAT(Output(), Not(HasSubstr("Programming  OPTIONS")));

    // Secure mode locks editing, not production: the full cycle must still run and write the
    // firmware.
    ClickButton(CommandId::ProgramAll);
    EXPECT_FALSE(frame->IsAborted()) << Output();
    EXPECT_EQ(FlashBytes(kFlash, firmware.size()), firmware);

    // Confirming the sheet without any change is enough to leave secure mode.
    modals.Then<CProjectSheet>([](CProjectSheet& sheet) { PressInSheet(sheet, "OK"); });
    frame->Bars().Action(CommandId::ProjectEdit).trigger();
    EXPECT_FALSE(frame->IsSecureMode());
    EXPECT_TRUE(hex->isEnabled());

    // The flag is still on, but the tab is usable again, and so is its context menu.
    QStringList enabledItems;
    // The menu holds up the code that opens it until it is closed, so the inspection is scheduled
    // first and runs while the menu is up.
    QTimer::singleShot(20, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : menu->actions()) {
                if (action->isEnabled() && !action->isSeparator()) enabledItems.append(action->text());
            }
            // Closing the menu lets the emit below return. If no menu appears, the list stays
            // empty and the comparison fails.
            menu->close();
        }
    });
    auto* list = frame->CurrentTab()->findChild<QTreeWidget*>();
    emit list->customContextMenuRequested(list->visualItemRect(list->topLevelItem(0)).center());
    // The ampersand marks the shortcut letter and is part of the action's text.
    EXPECT_EQ(enabledItems.join(", ").toStdString(),
              "&Open..., Save, Save As..., Read current, Program current, Verify current");
}

TEST_F(ProductionLine, ARamProgramRunsUntilItsBoxIsClosed) {
    modals.Then<QFileDialog>([](QFileDialog& dialog) {
        TypeFileName(dialog, platform::PathToText(ProductDir() / "examples" / "ram_program.hex"));
    });
    modals.Then<QMessageBox>([](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle().toStdString(), "Execute a file in RAM");
        EXPECT_TRUE(box.isModal());
        // The program keeps running while the box is open; OK stops it and lets the button click
        // return.
        box.button(QMessageBox::Ok)->click();
    });
    ClickButton(CommandId::RamExec);
    EXPECT_THAT(modals.TakeBoxes(), ElementsAre("Execute a file in RAM: Execution on going, press OK to Stop"));
}

// The parameter is true for little endian and false for big endian.
class SerialNumbers : public ProductionLine, public testing::WithParamInterface<bool> {};

TEST_P(SerialNumbers, GoIntoBoardAfterBoardAndAFailedBoardKeepsItsNumber) {
    const bool littleEndian = GetParam();
    // Offset 0x100, so 0x08000100.
    constexpr uint32_t kAt = kFlash + 0x100;
    NewProject([littleEndian](CProjectSheet& sheet) {
        ShowPage(sheet, "Serial Numbering");
        auto* page = sheet.findChild<CSerialNumDlg*>();
        page->findChild<QCheckBox*>()->setFocus();
        Press(Qt::Key_Space);
        const auto edits = page->findChildren<QLineEdit*>();
        // Both boxes take hexadecimal without a prefix; 8000100 is the address in kAt.
        TypeOver(*edits.at(0), "8000100");
        TypeOver(*edits.at(1), "A1B2FE");
        const auto combos = page->findChildren<QComboBox*>();
        combos.at(0)->setFocus();
        // Three steps down select the fourth entry; the checks below read numbers of four bytes.
        for (int entry = 1; entry < 4; ++entry) Press(Qt::Key_Down);
        combos.at(1)->setFocus();
        // Big endian is the first entry, so only the other order needs a key.
        if (littleEndian) Press(Qt::Key_Down);
    });
    const auto number = [littleEndian](uint32_t value) {
        Bytes bytes;
        // 0xA1B2FE gives 00 A1 B2 FE in big endian, where the first shift is 24, and FE B2 A1 00
        // in little endian, where it is 0.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * (littleEndian ? i : 3 - i))));
        return bytes;
    };

    // The start is chosen so that the third number carries into the next byte: A1B2FF is followed
    // by A1B300.
    for (const uint32_t expected : {0xA1B2FEU, 0xA1B2FFU, 0xA1B300U}) {
        NewBoard();
        ClickButton(CommandId::ProgramAll);
        ASSERT_FALSE(frame->IsAborted()) << Output();
        EXPECT_EQ(FlashBytes(kAt, 4), number(expected));
        // Compares only what lies below the serial number, which replaces firmware bytes from
        // offset 0x100 on.
        EXPECT_EQ(FlashBytes(kFlash, 0x100), Bytes(firmware.begin(), firmware.begin() + 0x100));
    }

    NewBoard();
    // Makes the programming of this board fail. It has to be unset again before the next board.
    bench.Set("DeadFrom", 1);
    ClickButton(CommandId::ProgramAll);
    EXPECT_TRUE(frame->IsAborted());
    bench.Unset("DeadFrom");
    NewBoard();
    ClickButton(CommandId::ProgramAll);
    ASSERT_FALSE(frame->IsAborted()) << Output();
    // After A1B300 the failed board was due A1B301. The number moves on only after a success, so
    // the next good board gets it and none is lost.
    EXPECT_EQ(FlashBytes(kAt, 4), number(0xA1B301)) << "the failed board's number";

    // Saving stores the next number with the project; a new window and document then open the file
    // as after a restart of the program.
    frame->Bars().Action(CommandId::ProjectSave).trigger();
    frame.reset();
    document.reset();
    ECloseComm();
    Start();
    ASSERT_TRUE(frame->OpenProject(projectPath));
    NewBoard();
    ClickButton(CommandId::ProgramAll);
    ASSERT_FALSE(frame->IsAborted()) << Output();
    // Counting goes on from the saved state instead of starting over at A1B2FE.
    EXPECT_EQ(FlashBytes(kAt, 4), number(0xA1B302));
}

INSTANTIATE_TEST_SUITE_P(EitherByteOrder, SerialNumbers, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& order) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names.
                             return order.param ? "LittleEndian" : "BigEndian";
                         });

}  // namespace
}  // namespace kelmora::test
