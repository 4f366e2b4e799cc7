/*
 * Checks the hardware configuration dialog against a small catalogue written to a scratch folder.
 * The fixture writes the two configuration files and makes that folder the working directory
 * before a test opens the dialog. A test then presets a choice, works the lists with mouse and
 * keyboard, and reads the dialog's result and its Choice(). Message boxes go through the Modals
 * member, which gives the answer and keeps the texts until TakeBoxes() fetches them. The working
 * directory outlives a test, so the destructor puts the product's folder back.
 */
#include "gui/dialogs/hard_conf_dialog.h"

#include <gmock/gmock.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>

#include "platform/paths.h"
#include "services/include/gostra60.h"
#include "tests/gui/program/program_fixture.h"

namespace kelmora::test {
namespace {

using gui::CHardConfDlg;
using gui::HardwareChoice;
using gui::Protections;

std::string Section(const std::string& name, const std::string& body) {
    return name + " {\n" + body + "\n}\n";
}

/// Two tools; "Chip-12" comes before "Chip-1", which begins it, and only "Chip-1" has protections.
class HardConfTest : public testing::Test {
protected:
    // First has one port and one mode, while Tool has two of both and lists Wire and USB second. A
    // test that gets Wire or USB in Tool therefore knows that the entry was looked up, not taken
    // because it came first.
    HardConfTest() {
        const std::string devices = Section("DEVICELIST", "Chip-12\nChip-1");
        const std::string wire = Section("Wire", "Brenk = none\n" + devices);
        const std::string tools = Section("First", "Port = USB\n" + Section("PROTOCOLLIST", wire))
            + Section("Tool", "Port = LPT1, USB\n" + Section("PROTOCOLLIST", Section("Other", devices) + wire));
        configuration.Write("TOOLS.CNF", Section("TOOLS", Section("PROGRAMER", tools)));
        const std::string map = Section("Map", "[0x0-0xFF]:S0");
        // "Read out" has no NotProtectedByDefault and so starts ticked, while "Write" sets it to 1
        // and starts unticked. The protection test needs the two defaults to differ.
        const std::string protections =
            Section("Protection",
                    Section("Read out", "NbAddr = 1\nAddr1 = 0x10")
                        + Section("Write", "NotProtectedByDefault = 1\nNbAddr = 1\nAddr1 = 0x20"));
        const auto device = [&](const std::string& more) {
            return Section("Tessik", Section("Tab", Section("FLASH", "ClassType = CDumpView\n" + map + more)));
        };
        configuration.Write("DBCFILE.CNF",
                            Section("DEVICE", Section("Chip-1", device(protections)) + Section("Chip-12", device(""))));
        CSetWorkingDir(platform::PathToText(configuration.Folder()).c_str());
    }
    // The body runs before the scratch folder member is destroyed, so the working directory has
    // left that folder by then.
    ~HardConfTest() override { CSetWorkingDir(platform::PathToText(ProductDir()).c_str()); }

    /// Opens the dialog as the Configure command does.
    void Open(const HardwareChoice& preset, bool projectOpen = false) {
        dialog = std::make_unique<CHardConfDlg>(projectOpen, false);
        dialog->Preset(preset);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    // The lists are told apart by their position among the dialog's children alone, so a list
    // added or moved in the dialog shifts the numbers used in the tests.
    [[nodiscard]] QListWidget& List(int row) const {
        // In the order of the layout: hardware, mode, port, device, protections.
        return *dialog->findChildren<QListWidget*>().at(row);
    }
    [[nodiscard]] QString Selected(int row) const {
        const QListWidgetItem* item = List(row).currentItem();
        return item ? item->text() : QString();
    }
    // The rectangle of an item is in viewport coordinates, so the click has to go to the viewport
    // and not to the list itself.
    void ClickRow(int list, const QString& text) {
        QListWidget& widget = List(list);
        const auto items = widget.findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(items.isEmpty()) << text.toStdString();
        QTest::mouseClick(widget.viewport(), Qt::LeftButton, {}, widget.visualItemRect(items.front()).center());
    }

    ScratchFolder configuration;
    Modals modals;
    std::unique_ptr<CHardConfDlg> dialog;
};

// A preset names hardware, port, mode and device, but the expected columns put mode before port.
// "chip-1" matches Chip-1 whatever the case, although Chip-12 stands first and begins with it.
// "LPT" equals no entry and takes LPT1, which begins with it. "Missing" fits nothing and leaves
// the first entry, here First and Chip-12.
TEST_F(HardConfTest, TheWantedEntryGoesFirstThenOneThatBeginsWithIt) {
    const struct {
        HardwareChoice preset;
        QString hardware, mode, port, device;
    } cases[] = {
        // An entry that begins with the wanted device must not win over the device itself.
        {{"tool", "usb", "wire", "chip-1"}, "Tool", "Wire", "USB", "Chip-1"},
        {{"Tool", "LPT", "Wire", "Chip-12"}, "Tool", "Wire", "LPT1", "Chip-12"},
        {{"Missing", "", "", "Missing"}, "First", "Wire", "USB", "Chip-12"},
    };
    for (const auto& c : cases) {
        Open(c.preset);
        EXPECT_EQ(Selected(0), c.hardware);
        EXPECT_EQ(Selected(1), c.mode);
        EXPECT_EQ(Selected(2), c.port);
        EXPECT_EQ(Selected(3), c.device);
        EXPECT_TRUE(dialog->findChild<QLineEdit*>()->text().isEmpty());
    }
}

TEST_F(HardConfTest, TheSameDeviceKeepsItsProtectionsAndAnotherShowsItsDefaults) {
    // The preset is the reverse of the defaults, Read out off and Write on, so that kept values
    // can be told from default ones.
    Open({"Tool", "USB", "Wire", "Chip-1", "8", false, {{"Read out", 0}, {"Write", 1}}});
    QListWidget& protections = List(4);
    ASSERT_EQ(protections.count(), 2);
    EXPECT_EQ(protections.item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(protections.item(1)->checkState(), Qt::Checked);

    // Going to another device and back drops the preset's protections: Chip-1 now shows its
    // defaults, Read out on and Write off.
    ClickRow(3, "Chip-12");
    EXPECT_FALSE(protections.isVisible()) << "a device without protections shows none";
    ClickRow(3, "Chip-1");
    ASSERT_TRUE(protections.isVisible());
    EXPECT_EQ(protections.item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(protections.item(1)->checkState(), Qt::Unchecked);

    // Space ticks Write, so both protections are 1 in the result.
    protections.setCurrentRow(1);
    QTest::keyClick(&protections, Qt::Key_Space);
    Click(*dialog, "OK");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->Choice().device, "Chip-1");
    EXPECT_EQ(dialog->Choice().protections, (Protections{{"Read out", 1}, {"Write", 1}}));
    EXPECT_TRUE(dialog->Choice().cpuFrequency.empty());
}

// With a project open, a change of device or of demo mode brings up the question. A preset in demo
// mode left with OK is a change, and so is one outside it left with Demo; a demo preset confirmed
// with Demo is none and closes without asking.
TEST_F(HardConfTest, WithAProjectAChangeAsksFirstAndADemoChoiceIsAChange) {
    const struct {
        bool presetDemo;
        QString changeTo;
        const char* button;
        bool asks;
        bool demo;
    } cases[] = {
        {false, "", "OK", false, false}, {false, "Chip-12", "OK", true, false}, {true, "", "OK", true, false},
        {false, "", "Demo", true, true}, {true, "", "Demo", false, true},
    };
    // The question shows on one line, its last word with the rest.
    modals.inspect = [](QMessageBox& box) {
        const auto* label = box.findChild<QLabel*>("qt_msgbox_label");
        ASSERT_TRUE(label);
        EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(box.text()));
        EXPECT_LT(label->height(), 2 * label->fontMetrics().lineSpacing());
    };
    for (const auto& c : cases) {
        Open({"Tool", "USB", "Wire", "Chip-1", "", c.presetDemo, {}}, true);
        if (!c.changeTo.isEmpty()) ClickRow(3, c.changeTo);
        // No comes first, to show that the dialog survives a refusal; where a question is due, the
        // same button is then pressed again with Yes.
        modals.answer = QMessageBox::No;
        Click(*dialog, c.button);
        const std::vector<std::string> asked = modals.TakeBoxes();
        EXPECT_EQ(!asked.empty(), c.asks) << c.button << c.presetDemo;
        EXPECT_EQ(dialog->isVisible(), c.asks) << "No keeps the dialog open";
        if (c.asks) {
            EXPECT_EQ(asked.front(), "Warning, some project settings may be lost,  do you want to continue ?");
            modals.answer = QMessageBox::Yes;
            Click(*dialog, c.button);
            // Fetching the second question empties the record, so the next case counts its own
            // boxes alone.
            modals.TakeBoxes();
        }
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->Choice().demo, c.demo);
    }
}

TEST_F(HardConfTest, DemoWithoutAProjectClosesAtOnce) {
    Open({"Tool", "USB", "Wire", "Chip-1"});
    Click(*dialog, "Demo");
    EXPECT_TRUE(modals.TakeBoxes().empty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog->Choice().demo);
}

}  // namespace
}  // namespace kelmora::test
