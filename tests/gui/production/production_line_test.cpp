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
#include "tests/gui/views/widget_driver.h"
#include "tests/support/test_bench.h"

namespace kelmora::test {
namespace {

using namespace gui;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

constexpr char kChip[] = "QOR32-410";
constexpr uint32_t kFlash = 0x08000000;

/// Answers the modal windows as they appear: each step waits for a window of its kind; a message box that no step
/// waits for is answered with `answer`, and anything else fails the test.
class Modals {
public:
    Modals() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(2);
    }
    ~Modals() { EXPECT_TRUE(steps_.empty()) << steps_.size() << " modal windows did not appear"; }

    template <typename Window>
    void Then(std::function<void(Window&)> act) {
        steps_.push_back({[](QWidget* window) { return qobject_cast<Window*>(window) != nullptr; },
                          [act](QWidget* window) { act(*qobject_cast<Window*>(window)); }});
    }

    std::vector<std::string> Take() { return std::exchange(texts_, {}); }

    QMessageBox::StandardButton answer = QMessageBox::Yes;

private:
    struct Step {
        std::function<bool(QWidget*)> fits;
        std::function<void(QWidget*)> act;
    };

    void Poll() {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || window == last_) return;
        last_ = window;
        auto* box = qobject_cast<QMessageBox*>(window);
        if (box) texts_.push_back(box->text().toStdString());
        if (!steps_.empty() && steps_.front().fits(window)) {
            // Later, so that what the step opens runs its own event loop outside this one.
            QTimer::singleShot(0, window, [act = steps_.front().act, window] { act(window); });
            steps_.pop_front();
        } else if (box) {
            box->button(box->button(answer) ? answer : QMessageBox::Ok)->click();
        } else {
            ADD_FAILURE() << "unexpected " << window->metaObject()->className();
            if (auto* dialog = qobject_cast<QDialog*>(window)) QTimer::singleShot(0, dialog, &QDialog::reject);
        }
    }

    QTimer timer_;
    QPointer<QWidget> last_;
    std::deque<Step> steps_;
    std::vector<std::string> texts_;
};

/// An Intel HEX file of `bytes` from `address` on.
std::string HexFile(uint32_t address, const Bytes& bytes) {
    const auto record = [](uint16_t offset, uint8_t type, const Bytes& data) {
        unsigned sum = static_cast<unsigned>(data.size()) + (offset >> 8) + (offset & 0xFF) + type;
        std::string line = Format(":%02zX%04X%02X", data.size(), offset, type);
        for (const uint8_t byte : data) {
            line += Format("%02X", byte);
            sum += byte;
        }
        return line + Format("%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
    };
    std::string text = record(0, 4, {static_cast<uint8_t>(address >> 24), static_cast<uint8_t>(address >> 16)});
    for (size_t at = 0; at < bytes.size(); at += 16) {
        const Bytes line(bytes.begin() + at, bytes.begin() + std::min(bytes.size(), at + 16));
        text += record(static_cast<uint16_t>(address + at), 0, line);
    }
    return text + record(0, 1, {});
}

void Click(QWidget* widget, QPoint at) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
}

/// A key for the widget with the focus, or for the window that should have it.
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}, QWidget* window = nullptr) {
    // A box that has just closed may leave no window active, and then no shortcut works.
    if (window && !window->isActiveWindow()) {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    ASSERT_TRUE(target) << "nothing to type into";
    QTest::keyClick(target, key, modifiers);
}

/// The page of the sheet with this tab title.
void ShowPage(CProjectSheet& sheet, const QString& title) {
    auto* pages = sheet.findChild<QTabWidget*>();
    for (int page = 0; page < pages->count(); ++page) {
        if (pages->tabText(page) == title) return Click(pages->tabBar(), pages->tabBar()->tabRect(page).center());
    }
    ADD_FAILURE() << "no page " << title.toStdString();
}

/// Presses a button of the sheet's current page, or with `Ok`, the sheet's own OK.
void Press(CProjectSheet& sheet, const QString& text) {
    QWidget* where = sheet.findChild<QTabWidget*>()->currentWidget();
    if (text == "Ok") {
        where = sheet.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
    }
    for (QAbstractButton* button : where->findChildren<QAbstractButton*>()) {
        if (button->text().remove('&') == text || (text == "Ok" && button->text().remove('&') == "OK")) {
            return Click(button, button->rect().center());
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
}

void TypeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

/// Types the whole path into a file dialog and confirms it.
void TypeFileName(QFileDialog& dialog, const std::string& path) {
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_TRUE(name);
    TypeInto(name, QString::fromStdString(path));
    QTest::keyClick(name, Qt::Key_Return);
}

class ProductionLine : public testing::Test {
protected:
    void SetUp() override {
        CSetWorkingDir((platform::PathToText(ProductDir()) + "/").c_str());
        for (const auto& [key, value] :
             {std::pair{"Hardware", "Dravik (simulated)"}, {"PROTOCOL", "SWD"}, {"DEVICE", kChip}, {"Port", "USB"}}) {
            profile::WriteText("Last Settings", key, value);
        }
        // The firmware, without the bytes where the serial number goes.
        firmware = RandomBytes(0x200, 7);
        firmwarePath = folder.Write("firmware.hex", HexFile(kFlash, firmware));
        Start();
    }
    void TearDown() override {
        // The window's tabs use the document to the last.
        frame.reset();
        document.reset();
        ECloseComm();
    }

    void Start() {
        frame = std::make_unique<CMainFrame>();
        document = std::make_unique<CUmbrinDoc>();
        frame->SetDocument(*document);
        document->OnNewDocument();
        Activate(*frame);
    }

    /// Another board on the bench, straight from the factory.
    void NewBoard() {
        ECloseComm();
        std::filesystem::remove_all(bench.Folder() / kChip);
    }

    void ShowTab(const QString& name) {
        for (int tab = 0; tab < frame->Tabs().count(); ++tab) {
            if (frame->Tabs().tabText(tab) == name) {
                Click(frame->Tabs().tabBar(), frame->Tabs().tabBar()->tabRect(tab).center());
                ASSERT_EQ(frame->Tabs().currentIndex(), tab);
                return;
            }
        }
        FAIL() << "no tab " << name.toStdString() << " of " << frame->Tabs().count() << "\n" << Output();
    }

    /// On the option tab: picks the row of the `nth` field with this name.
    void ClickField(const QString& name, int nth = 0) {
        auto* list = frame->CurrentTab()->findChild<QTreeWidget*>();
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            if (list->topLevelItem(row)->text(0) == name && nth-- == 0) {
                return Click(list->viewport(), list->visualItemRect(list->topLevelItem(row)).center());
            }
        }
        ADD_FAILURE() << "no field " << name.toStdString();
    }
    QString OptionHex() const { return frame->CurrentTab()->findChild<QLineEdit*>()->text(); }

    void ClickButton(CommandId id) {
        QToolBar& bar = frame->Bars().ToolBar();
        QWidget* button = bar.widgetForAction(&frame->Bars().Action(id));
        ASSERT_TRUE(button && button->isEnabled());
        Click(button, button->rect().center());
    }
    std::string Output() const { return frame->OutputPane().Text().toPlainText().toStdString(); }
    Bytes FlashBytes(uint32_t address, size_t count) const {
        const Bytes flash = bench.Flash(kChip);
        return {flash.begin() + (address - kFlash), flash.begin() + (address - kFlash) + count};
    }

    /// Project New through its dialogs: `edit` fills the sheet; the firmware is the flash's file.
    void NewProject(const std::function<void(CProjectSheet&)>& edit) {
        projectPath = platform::PathToText(folder / "line.kmj");
        modals.Then<QFileDialog>([this](QFileDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle().toStdString(), "Create New Project");
            TypeFileName(dialog, projectPath);
        });
        modals.Then<CProjectSheet>([edit](CProjectSheet& sheet) {
            edit(sheet);
            ShowPage(sheet, "FLASH");
            Press(sheet, "Add");
        });
        modals.Then<QFileDialog>([this](QFileDialog& dialog) { TypeFileName(dialog, firmwarePath); });
        modals.Then<CProjectSheet>([](CProjectSheet& sheet) { Press(sheet, "Ok"); });
        frame->Bars().Action(CommandId::ProjectNew).trigger();
        ASSERT_TRUE(document->IsProjectOpen());
    }

    TestBench bench;
    ScratchFolder folder;
    Bytes firmware;
    std::string firmwarePath;
    std::string projectPath;
    Modals modals;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CUmbrinDoc> document;
};

TEST_F(ProductionLine, AnOptionChosenByNameIsProgrammedAndReadBack) {
    ShowTab("OPTIONS");
    ClickField("LOW", 1);
    Key(Qt::Key_Up);
    Key(Qt::Key_Return);
    EXPECT_THAT(OptionHex().toStdString(), HasSubstr("FF FE"));
    Key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_FALSE(frame->IsAborted()) << Output();

    // Every byte back to its blank value in the image, then what the chip holds.
    auto* hex = frame->CurrentTab()->findChild<QLineEdit*>();
    TypeInto(hex, QString("FF").repeated(static_cast<int>(OptionHex().size() + 1) / 3));
    ASSERT_THAT(OptionHex().toStdString(), Not(HasSubstr("FE")));
    Key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_THAT(OptionHex().toStdString(), HasSubstr("FF FE"));
    auto* list = frame->CurrentTab()->findChild<QTreeWidget*>();
    EXPECT_EQ(list->findItems("LOW", Qt::MatchExactly).at(1)->text(1), "Low digit E");
    EXPECT_EQ(list->findItems("LOW", Qt::MatchExactly).at(0)->text(1), "Low digit F");
}

TEST_F(ProductionLine, ReadProtectionIsSetThroughItsDialogsAndRemovedInAProductionCycle) {
    ShowTab("OPTIONS");
    ClickField("READOUT");
    Key(Qt::Key_Up);
    Key(Qt::Key_Return);
    modals.Then<QMessageBox>([](QMessageBox& question) {
        EXPECT_THAT(question.text().toStdString(), HasSubstr("*READ PROTECTION*"));
        EXPECT_EQ(static_cast<QAbstractButton*>(question.defaultButton()), question.button(QMessageBox::No));
        question.button(QMessageBox::Yes)->click();
    });
    Key(Qt::Key_P, Qt::ControlModifier, frame.get());
    EXPECT_FALSE(frame->IsAborted()) << Output();
    EXPECT_THAT(modals.Take(), testing::SizeIs(2)) << "the question, and whether to ask it again";

    ShowTab("FLASH");
    Key(Qt::Key_R, Qt::ControlModifier, frame.get());
    EXPECT_THAT(Output(), HasSubstr("The device is protected"));

    NewProject([](CProjectSheet& sheet) {
        ShowPage(sheet, "Properties");
        auto* flags = sheet.findChild<CPropertiesDlg*>()->findChild<QListWidget*>();
        const auto unlock = flags->findItems("Unlock protection before a programming cycle", Qt::MatchExactly);
        ASSERT_EQ(unlock.size(), 1);
        ASSERT_TRUE(unlock[0]->flags().testFlag(Qt::ItemIsEnabled)) << "the device can be unprotected";
        flags->setFocus();
        flags->setCurrentItem(unlock[0]);
        Key(Qt::Key_Space);
    });
    ClickButton(CommandId::ProgramAll);
    EXPECT_FALSE(frame->IsAborted()) << Output();
    EXPECT_EQ(FlashBytes(kFlash, firmware.size()), firmware);

    ShowTab("FLASH");
    Key(Qt::Key_R, Qt::ControlModifier, frame.get());
    EXPECT_FALSE(frame->IsAborted()) << Output();
}

TEST_F(ProductionLine, DemoOnTheProjectSheetTakesEffectAndCancelInProjectNewKeepsTheProject) {
    modals.Then<QFileDialog>(
        [this](QFileDialog& dialog) { TypeFileName(dialog, platform::PathToText(folder / "demo.kmj")); });
    modals.Then<CProjectSheet>([](CProjectSheet& sheet) { Press(sheet, "Demo"); });
    frame->Bars().Action(CommandId::ProjectNew).trigger();
    ASSERT_TRUE(document->IsProjectOpen());
    EXPECT_TRUE(document->IsDemo());
    EXPECT_TRUE(frame->TitleText().endsWith(" *** DEMO ***")) << frame->TitleText().toStdString();
    ASSERT_TRUE(document->IsModified());

    modals.answer = QMessageBox::Cancel;
    frame->Bars().Action(CommandId::ProjectNew).trigger();
    EXPECT_EQ(modals.Take().size(), 1U) << "the save question, and no file dialog after it";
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
        Key(Qt::Key_Space);
    });
    frame->Bars().Action(CommandId::ProjectSave).trigger();
    ASSERT_TRUE(frame->OpenProject(projectPath));
    ASSERT_TRUE(frame->IsSecureMode());

    ShowTab("OPTIONS");
    auto* hex = frame->CurrentTab()->findChild<QLineEdit*>();
    const QString shown = hex->text();
    EXPECT_FALSE(hex->isEnabled());
    EXPECT_FALSE(frame->CurrentTab()->findChild<QTreeWidget*>()->isEnabled());
    QTest::keyClicks(hex, "00");
    Key(Qt::Key_P, Qt::ControlModifier, frame.get());
    EXPECT_EQ(hex->text(), shown);
    EXPECT_THAT(Output(), Not(HasSubstr("Programming  OPTIONS")));

    ClickButton(CommandId::ProgramAll);
    EXPECT_FALSE(frame->IsAborted()) << Output();
    EXPECT_EQ(FlashBytes(kFlash, firmware.size()), firmware);

    modals.Then<CProjectSheet>([](CProjectSheet& sheet) { Press(sheet, "Ok"); });
    frame->Bars().Action(CommandId::ProjectEdit).trigger();
    EXPECT_FALSE(frame->IsSecureMode());
    EXPECT_TRUE(hex->isEnabled());

    // The flag is still on, but the tab is usable again, and so is its context menu.
    QStringList enabledItems;
    QTimer::singleShot(20, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : menu->actions()) {
                if (action->isEnabled() && !action->isSeparator()) enabledItems.append(action->text());
            }
            menu->close();
        }
    });
    auto* list = frame->CurrentTab()->findChild<QTreeWidget*>();
    emit list->customContextMenuRequested(list->visualItemRect(list->topLevelItem(0)).center());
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
        box.button(QMessageBox::Ok)->click();
    });
    ClickButton(CommandId::RamExec);
    EXPECT_THAT(modals.Take(), ElementsAre("Execute a file in RAM: Execution on going, press OK to Stop"));
}

class SerialNumbers : public ProductionLine, public testing::WithParamInterface<bool> {};

TEST_P(SerialNumbers, GoIntoBoardAfterBoardAndAFailedBoardKeepsItsNumber) {
    const bool littleEndian = GetParam();
    constexpr uint32_t kAt = kFlash + 0x100;
    NewProject([littleEndian](CProjectSheet& sheet) {
        ShowPage(sheet, "Serial Numbering");
        auto* page = sheet.findChild<CSerialNumDlg*>();
        page->findChild<QCheckBox*>()->setFocus();
        Key(Qt::Key_Space);
        const auto edits = page->findChildren<QLineEdit*>();
        TypeInto(edits.at(0), "8000100");
        TypeInto(edits.at(1), "A1B2FE");
        const auto combos = page->findChildren<QComboBox*>();
        combos.at(0)->setFocus();
        for (int entry = 1; entry < 4; ++entry) Key(Qt::Key_Down);
        combos.at(1)->setFocus();
        if (littleEndian) Key(Qt::Key_Down);
    });
    const auto number = [littleEndian](uint32_t value) {
        Bytes bytes;
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * (littleEndian ? i : 3 - i))));
        return bytes;
    };

    for (const uint32_t expected : {0xA1B2FEU, 0xA1B2FFU, 0xA1B300U}) {
        NewBoard();
        ClickButton(CommandId::ProgramAll);
        ASSERT_FALSE(frame->IsAborted()) << Output();
        EXPECT_EQ(FlashBytes(kAt, 4), number(expected));
        EXPECT_EQ(FlashBytes(kFlash, 0x100), Bytes(firmware.begin(), firmware.begin() + 0x100));
    }

    NewBoard();
    bench.Set("DeadFrom", 1);
    ClickButton(CommandId::ProgramAll);
    EXPECT_TRUE(frame->IsAborted());
    bench.Unset("DeadFrom");
    NewBoard();
    ClickButton(CommandId::ProgramAll);
    ASSERT_FALSE(frame->IsAborted()) << Output();
    EXPECT_EQ(FlashBytes(kAt, 4), number(0xA1B301)) << "the failed board's number";

    frame->Bars().Action(CommandId::ProjectSave).trigger();
    frame.reset();
    document.reset();
    ECloseComm();
    Start();
    ASSERT_TRUE(frame->OpenProject(projectPath));
    NewBoard();
    ClickButton(CommandId::ProgramAll);
    ASSERT_FALSE(frame->IsAborted()) << Output();
    EXPECT_EQ(FlashBytes(kAt, 4), number(0xA1B302));
}

INSTANTIATE_TEST_SUITE_P(EitherByteOrder, SerialNumbers, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& order) {
                             return order.param ? "LittleEndian" : "BigEndian";
                         });

}  // namespace
}  // namespace kelmora::test
