/*
 * Drives the properties, serial numbering and area file pages, first alone and then inside the
 * project sheet, with simulated keys and clicks. Each test compares what the widgets show with
 * what Result() or Files() gives back, so display and data are checked together. The address check
 * is a lambda handed to the serial page or the sheet, which lets a test decide which ranges are
 * valid. Fixtures collect message boxes, and a test takes their texts to prove that a refusal was
 * explained, or that nothing was asked. For the sheet, a fake configuration page keeps the
 * callbacks it is given, and the tests call them to imitate a device change or Demo.
 */
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include "gui/dialogs/project_sheet.h"
#include "gui/dialogs/properties_dialog.h"
#include "gui/dialogs/serial_num_dialog.h"
#include "gui/dialogs/tab_file_page.h"
#include "tests/support/gui/widget_driver.h"
#include "tests/support/scratch.h"

namespace kelmora::test {
namespace {

using namespace gui;
using testing::ElementsAre;
using testing::IsEmpty;

// Returns the first label, in child order, whose text begins with the prefix; an empty prefix
// therefore gives the very first label. "(none)" stands for no match, so a missing label shows up
// plainly in a failed comparison.
QString LabelText(const QWidget& page, const QString& startingWith) {
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        if (label->text().startsWith(startingWith)) return label->text();
    }
    return "(none)";
}

// Replaces the content through key events, as a user would, so that input checks and edit signals
// take part, which setText would partly bypass. With an empty text the field is left empty.
void TypeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// ---- Properties

TEST(Properties, ShowsTheFlagsAndGivesBackWhatTheUserTicked) {
    // The folder name has a space in it, and the flags cover the three cases: ticked, unticked,
    // and ticked but not changeable.
    const Preferences preset{"/var/log/line 3/board.log",
                             {{"Verify after programming", true, true},
                              {"Log activity", false, true},
                              {"Unlock protection before a programming cycle", true, false}}};
    CPropertiesDlg dialog(preset, false);
    Activate(dialog);
    // The label shows the file name without its folder; the full path is still expected in the
    // result below.
    EXPECT_EQ(LabelText(dialog, "board").toStdString(), "board.log");
    auto* list = dialog.findChild<QListWidget*>();
    EXPECT_EQ(list->item(2)->checkState(), Qt::Unchecked) << "an item that cannot change shows unchecked";
    EXPECT_FALSE(list->item(2)->flags().testFlag(Qt::ItemIsEnabled));

    list->setFocus();
    // Space toggles only the two changeable rows: true becomes false and false becomes true. Row 2
    // was preset to true and still comes back false, hence the expected false, true, false.
    for (int row = 0; row < 2; ++row) {
        list->setCurrentRow(row);
        QTest::keyClick(list, Qt::Key_Space);
    }
    const Preferences result = dialog.Result();
    std::vector<bool> on;
    for (const CheckItem& flag : result.flags) on.push_back(flag.on);
    EXPECT_THAT(on, ElementsAre(false, true, false)) << "the item that cannot change is given back off";
    EXPECT_EQ(result.logFile, preset.logFile);
}

TEST(Properties, BrowseChoosesALogThatNeedNotExistYet) {
    const ScratchFolder folder;
    CPropertiesDlg dialog({"", {{"Log activity", true, true}}}, false);
    Activate(dialog);
    // Started before Browse is pressed, because the file dialog blocks until it is closed and only
    // its own event loop can run this. The folder is captured by reference and outlives the call.
    // A failed ASSERT leaves just the lambda.
    QTimer::singleShot(50, [&folder] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(files);
        // This is the object name inside Qt's own file dialog, so the lookup depends on that
        // dialog being used and not the platform's.
        auto* name = files->findChild<QLineEdit*>("fileNameEdit");
        // Typed without a suffix: "night shift" is expected back as "night shift.log".
        name->setText(QString::fromStdString(platform::PathToText(folder / "night shift")));
        QTest::keyClick(name, Qt::Key_Return);
    });
    Choose(dialog, "Browse");
    EXPECT_EQ(dialog.Result().logFile, platform::PathToText(folder / "night shift.log"));
    EXPECT_EQ(LabelText(dialog, "night").toStdString(), "night shift.log");
}

TEST(Properties, HasItsOwnButtonsOnlyAsADialog) {
    for (const bool pageMode : {false, true}) {
        CPropertiesDlg dialog({"", {{"Log activity", false, true}}}, pageMode);
        std::vector<std::string> buttons;
        for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            // Mnemonic markers are stripped, and the list is sorted afterwards, so neither
            // shortcuts nor the order of creation affects the comparison.
            buttons.push_back(button->text().remove('&').toStdString());
        }
        std::ranges::sort(buttons);
        if (pageMode) {
            EXPECT_THAT(buttons, ElementsAre("Browse"));
        } else {
            EXPECT_THAT(buttons, ElementsAre("Browse", "Cancel", "OK"));
        }
        // The empty prefix matches any label, so this checks which label comes first.
        EXPECT_EQ(LabelText(dialog, "").toStdString(), "Log file :");
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Properties") << "the same dialog in both uses";
    }
}

// ---- Serial numbering

class SerialPage : public testing::Test {
protected:
    void SetUp() override { Activate(page); }

    // Fields are found by their position among the page's line edits: start, hexadecimal base,
    // decimal base, step. Creating them in another order in the page would silently redirect the
    // helpers below.
    QLineEdit* Edit(int index) const { return page.findChildren<QLineEdit*>().at(index); }
    QLineEdit* Start() const { return Edit(0); }
    QLineEdit* HexBase() const { return Edit(1); }
    QLineEdit* DecimalBase() const { return Edit(2); }
    QLineEdit* Step() const { return Edit(3); }
    QComboBox* Length() const { return page.findChildren<QComboBox*>().at(0); }
    // Joins both lookups, so one comparison proves that one label is there and the other is not: a
    // valid range ends in "(none)", an invalid one begins with it.
    std::string Range() const { return LabelText(page, "[").append(LabelText(page, "Invalid")).toStdString(); }

    // Must stay above the page, which is initialised from it. The range 0x100 to 0x103 is valid to
    // begin with.
    SerialNumbering preset{true, 0x100, 4, 0, 1, false};
    // Both ends count: the first address must be at least 0x80 and the last at most 0x1FF.
    CSerialNumDlg page{preset, [](uint32_t first, uint32_t last) { return first >= 0x80 && last <= 0x1FF; }};
    Modals boxes;
};

TEST_F(SerialPage, ShowsTheRangeAndRefusesToBeLeftWhenItFitsNoArea) {
    EXPECT_EQ(Range(), "[0x000100 - 0x000103](none)");
    // Four bytes from 0x1FD end at 0x200, one past the last valid address.
    TypeInto(Start(), "1fd");
    EXPECT_EQ(Start()->text().toStdString(), "1FD");
    EXPECT_EQ(Range(), "(none)Invalid range");
    EXPECT_FALSE(page.CanLeave());
    EXPECT_THAT(boxes.TakeBoxes(),
                ElementsAre("Please check that the specified addresses\nfit in the valid address range.\n"));

    Length()->setFocus();
    // Two steps up take the length from 4 to 2, so the range ends at 0x1FE and fits again.
    QTest::keyClick(Length(), Qt::Key_Up);
    QTest::keyClick(Length(), Qt::Key_Up);
    EXPECT_EQ(Range(), "[0x0001FD - 0x0001FE](none)");
    EXPECT_TRUE(page.CanLeave());
    EXPECT_EQ(page.Result().start, 0x1FDU);
    EXPECT_EQ(page.Result().length, 2U);
}

TEST_F(SerialPage, EachBaseFieldDrivesTheOther) {
    TypeInto(HexBase(), "ff");
    EXPECT_EQ(DecimalBase()->text().toStdString(), "255");
    TypeInto(DecimalBase(), "4096");
    EXPECT_EQ(HexBase()->text().toStdString(), "1000");
    // An empty field counts as zero, which the other field then shows.
    TypeInto(DecimalBase(), "");
    EXPECT_EQ(HexBase()->text().toStdString(), "0");
    // Needs more than 32 bits, and more than the 53 that a double holds exactly, so a narrower
    // conversion on the way would change the digits.
    TypeInto(HexBase(), "123456789ABCDEF0");
    EXPECT_EQ(DecimalBase()->text().toStdString(), "1311768467463790320");
    ASSERT_TRUE(page.CanLeave());
    EXPECT_EQ(page.Result().base, 0x123456789ABCDEF0U);
}

TEST_F(SerialPage, SwitchedOffItGreysEverythingAndMayBeLeftWhateverTheRange) {
    // Far above the upper limit of 0x1FF, so leaving would be refused if numbering were still on.
    TypeInto(Start(), "0x7000");
    page.findChild<QCheckBox*>()->setFocus();
    QTest::keyClick(page.findChild<QCheckBox*>(), Qt::Key_Space);
    // The casts give the list a single element type, which the loop needs.
    for (QWidget* control :
         {static_cast<QWidget*>(Start()), static_cast<QWidget*>(Length()), static_cast<QWidget*>(Step())}) {
        EXPECT_FALSE(control->isEnabled());
    }
    EXPECT_TRUE(page.CanLeave());
    EXPECT_FALSE(page.Result().enabled);
    EXPECT_THAT(boxes.TakeBoxes(), IsEmpty());
}

// The page is never shown here, so the defaults must already be in the result and in the step
// field after construction.
TEST(SerialPageOff, StartsFromOneByteAndAStepOfOne) {
    const CSerialNumDlg page({}, [](uint32_t, uint32_t) { return true; });
    EXPECT_EQ(page.Result().length, 1U);
    EXPECT_EQ(page.Result().step, 1U);
    EXPECT_EQ(page.findChildren<QLineEdit*>().at(3)->text().toStdString(), "1");
}

TEST_F(SerialPage, AStepThatIsNoNumberIsRefused) {
    // The preset range is valid, so the single box can only come from the step.
    TypeInto(Step(), "");
    EXPECT_FALSE(page.CanLeave());
    EXPECT_THAT(boxes.TakeBoxes(), ElementsAre("Please enter an integer."));
    // Above the signed 32-bit maximum of 2147483647 but below 4294967296, so the step must be read
    // as unsigned.
    TypeInto(Step(), "4000000000");
    ASSERT_TRUE(page.CanLeave());
    EXPECT_EQ(page.Result().step, 4000000000U);
}

// ---- Files of an area

TEST(FilePage, ListsTheLastFileFirstAndSaysWhichAreMissing) {
    const ScratchFolder folder;
    // Eleven characters and the line feed make the 12 bytes expected in the size column.
    const std::string present = folder.Write("board.hex", ":00000001FF\n");
    const std::string missing = platform::PathToText(folder / "gone.hex");
    CAreaFileList files;
    files.SetFromList("FLASH", {present, missing});

    CTabFilePageDlg page("FLASH", 3, files);
    Activate(page);
    auto* table = page.findChild<QTreeWidget*>();
    ASSERT_EQ(table->topLevelItemCount(), 2);
    // The list is in the order given, the table in reverse, so the missing file, added last, is in
    // row 0.
    EXPECT_EQ(table->topLevelItem(0)->text(0).toStdString(), missing);
    EXPECT_EQ(table->topLevelItem(0)->text(4).toStdString(), "The file  could not be found.");
    const QTreeWidgetItem* row = table->topLevelItem(1);
    EXPECT_EQ(row->text(4).toStdString(), "12 Bytes");
    EXPECT_EQ(row->text(5).toStdString(), "R+W");
    // The date depends on the run, so only its length is checked: 24 characters, as in "Thu Jan  1
    // 00:00:00 1970".
    EXPECT_EQ(row->text(2).size(), 24) << row->text(2).toStdString();

    table->setFocus();
    // Remove works on the current row, here the missing file, so the present one must be left.
    table->setCurrentItem(table->topLevelItem(0));
    Choose(page, "Remove");
    EXPECT_EQ(page.Files().GetPaths(), std::vector{present});
    Choose(page, "Remove All");
    EXPECT_THAT(page.Files().GetPaths(), IsEmpty());
    EXPECT_THAT(files.GetPaths(), ElementsAre(present, missing)) << "the page works on a copy";
}

TEST(FilePage, ShowsEveryDateWholeAtTheDefaultSizeAndAtTwiceTheFont) {
    const ScratchFolder folder;
    CAreaFileList files;
    files.SetFromList("FLASH", {folder.Write("board.hex", ":00000001FF\n"), platform::PathToText(folder / "gone.hex")});
    CTabFilePageDlg page("FLASH", 3, files);
    Activate(page);
    auto* table = page.findChild<QTreeWidget*>();
    // QTreeView makes sizeHintForColumn protected, while QAbstractItemView has it public, so the
    // call goes through the base class.
    const QAbstractItemView& cells = *table;  // What a cell needs, as the view measures it.
    for (const int scale : {1, 2}) {
        QFont font = page.font();
        // Scaled from the application's default font and not from the page's current one, so the
        // passes do not build on each other: 10 points give 10, then 20.
        font.setPointSizeF(QFont().pointSizeF() * scale);
        page.setFont(font);
        // The smallest size the page itself asks for is the hardest case; the events that follow
        // let the layout settle before the columns are measured.
        page.resize(page.minimumSizeHint());
        QApplication::processEvents();
        for (const int column : {1, 2, 3}) {
            EXPECT_GE(table->columnWidth(column), cells.sizeHintForColumn(column))
                << "column " << column << " at " << scale;
        }
        EXPECT_EQ(table->columnWidth(0), 2 * table->columnWidth(1)) << "the columns keep their shares";
    }
}

// ---- The sheet

/// The configuration page as the sheet sees it: a device to change, and Demo.
class FakeConfiguration : public ConfigurationPage {
public:
    QWidget* Widget() override { return &widget; }
    HardwareChoice Choice() const override { return choice; }
    bool Confirm() override { return confirms; }
    void WhenDeviceChanges(std::function<void(const std::string&)> changed) override {
        // Kept so that a test can play the user's part and call the sheet back.
        deviceChanged = std::move(changed);
    }
    void WhenDemoConfirms(std::function<void()> confirmed) override { demo = std::move(confirmed); }

    void ChangeDevice(const std::string& device) {
        // Stored before the callback runs, so a sheet that asks for Choice() during the call
        // already gets the new device.
        choice.device = device;
        deviceChanged(device);
    }

    QWidget widget;
    HardwareChoice choice{"Dravik (simulated)", "USB", "SWD", "QOR32-410", "", false, {}};
    // Set to false to imitate a configuration page that refuses OK.
    bool confirms = true;
    std::function<void(const std::string&)> deviceChanged;
    std::function<void()> demo;
};

CAreaFileList Files(const std::string& area, const std::string& path) {
    CAreaFileList files;
    files.SetFromList(area, {path});
    return files;
}

class Sheet : public testing::Test {
protected:
    static ProjectEdition Preset(const HardwareChoice& configuration) {
        ProjectEdition preset;
        preset.configuration = configuration;
        preset.flags = {{"Verify after programming", true, true}};
        preset.serial = {true, 0x08000000, 4, 7, 1, true};
        // Number, title and file list of each area; the number is the area's place for this
        // device. The paths need not exist, as only the lists are compared.
        preset.filePages = {{0, "FLASH", Files("FLASH", "/boards/a.hex")},
                            {1, "OPTIONS", Files("OPTIONS", "/boards/options.hex")}};
        return preset;
    }

    void SetUp() override { Activate(sheet); }

    QTabWidget* Pages() const { return sheet.findChild<QTabWidget*>(); }
    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        for (int i = 0; i < Pages()->count(); ++i) titles.push_back(Pages()->tabText(i).toStdString());
        return titles;
    }
    std::vector<std::string> FilesOn(const std::string& title) const {
        for (const AreaFilesPage& page : sheet.Result().filePages) {
            if (page.title == title) return page.files.GetPaths();
        }
        // Keeps a page that is absent apart from one whose list is empty.
        return {"(no page)"};
    }

    // Must be declared before the sheet, which is built from its choice and works with the object
    // itself.
    FakeConfiguration configuration;
    // The check looks only at the first address: 0x100 is refused, 0x08000010 accepted.
    CProjectSheet sheet{Preset(configuration.choice), configuration,
                        [](uint32_t first, uint32_t) { return first >= 0x08000000; }};
    Modals boxes;
};

TEST_F(Sheet, FilePagesFollowTheDeviceAndKeepTheListsOfAreasThatStay) {
    EXPECT_THAT(Titles(), ElementsAre("Configuration", "Properties", "Serial Numbering", "FLASH", "OPTIONS"));
    // This device puts DATA between the two areas, moving OPTIONS from number 1 to 2, so lists
    // have to be matched by title and not by number.
    configuration.ChangeDevice("QOR32-416");
    EXPECT_THAT(Titles(), ElementsAre("Configuration", "Properties", "Serial Numbering", "FLASH", "DATA", "OPTIONS"));
    EXPECT_THAT(FilesOn("FLASH"), ElementsAre("/boards/a.hex"));
    EXPECT_THAT(FilesOn("DATA"), IsEmpty());

    configuration.ChangeDevice("QOR32-411");
    EXPECT_THAT(Titles(), ElementsAre("Configuration", "Properties", "Serial Numbering", "FLASH", "OTP", "OPTIONS"));
    // Back at the first device, the OPTIONS list must have survived all three rebuilds, and the
    // user must still be on the configuration page.
    configuration.ChangeDevice("QOR32-410");
    EXPECT_THAT(FilesOn("OPTIONS"), ElementsAre("/boards/options.hex"));
    EXPECT_EQ(Pages()->currentIndex(), 0);
}

TEST_F(Sheet, TheSerialPageCannotBeLeftWithARangeOutsideTheAreas) {
    Pages()->setCurrentIndex(2);
    // The fake configuration page has no line edit, so the first one in the whole sheet is the
    // start address.
    TypeInto(sheet.findChildren<QLineEdit*>().at(0), "100");
    // The sheet refuses the change and goes back to page 2. OK is then refused for the same
    // reason, which makes the two boxes counted below.
    Pages()->setCurrentIndex(3);
    EXPECT_EQ(Pages()->currentIndex(), 2);
    Choose(sheet, "OK");
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(boxes.TakeBoxes().size(), 2U);

    // Read as hexadecimal, without a prefix: 0x08000010.
    TypeInto(sheet.findChildren<QLineEdit*>().at(0), "8000010");
    Choose(sheet, "OK");
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    const ProjectEdition result = sheet.Result();
    EXPECT_EQ(result.serial.start, 0x08000010U);
    EXPECT_TRUE(result.serial.littleEndian);
    EXPECT_EQ(result.serial.base, 7U);
    EXPECT_FALSE(result.configuration.demo);
}

TEST_F(Sheet, DemoConfirmsTheSheetInDemoModeAndARefusedPageKeepsItOpen) {
    configuration.confirms = false;
    Choose(sheet, "OK");
    EXPECT_TRUE(sheet.isVisible());

    // Confirmation is still refused at this point, so the acceptance shows that Demo does not
    // depend on Confirm(). The chosen device is kept.
    configuration.demo();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_TRUE(sheet.Result().configuration.demo);
    EXPECT_EQ(sheet.Result().configuration.device, "QOR32-410");
}

}  // namespace
}  // namespace kelmora::test
