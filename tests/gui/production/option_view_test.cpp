#include "gui/views/option_view.h"

#include <gmock/gmock.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QTreeWidget>

#include "engine/include/tessik60.h"
#include "gui/model/area_file_list.h"
#include "gui/model/config_queries.h"
#include "gui/model/document.h"
#include "gui/model/option_byte.h"
#include "services/include/gostra60.h"
#include "tests/support/gui/widget_driver.h"
#include "tests/support/message_recorder.h"
#include "tests/support/scratch.h"

namespace kelmora::test {
namespace {

using namespace gui;
using testing::ElementsAre;

/// The frame as a tab sees it, keeping count of what the tab asked of it.
struct Host : TabHost, AreaHost {
    QMainWindow& Window() override { return window; }
    void BeginOperation(bool) override {}
    void EndOperation() override {}
    void SetAborted() override {}
    void SetWorkDone() override {}
    void RefreshDeviceStatus() override { ++refreshes; }
    void UpdateAllViews() override {
        ++updates;
        // The view is unknown until SetUp has built it; a call before that is only counted.
        if (view) view->OnUpdate();
    }
    void AddRecentFile(const std::string&) override {}
    std::string GetRecentFilePath(int) override { return {}; }
    [[nodiscard]] bool IsSecureMode() const override { return secure; }
    [[nodiscard]] bool IsBuildingTabs() const override { return false; }
    void ShowSearchDialog() override {}

    QMainWindow window;
    // Not owned; the fixture holds the view.
    CTabView* view = nullptr;
    bool secure = false;
    int refreshes = 0;
    int updates = 0;
};

/// The option bytes of a shipped device, in an engine with simulated hardware.
class OptionView : public testing::Test {
protected:
    // Runs once for all tests. The folder comes first, then hardware, port and device.
    static void SetUpTestSuite() {
        CSetWorkingDir(platform::PathToText(ProductDir()).c_str());
        ASSERT_TRUE(ESelectHard("Dravik (simulated)", "SWD", 1));
        ASSERT_TRUE(ESelectPort("USB"));
        ASSERT_TRUE(ESelectDevice("QOR32-410"));
    }

    void SetUp() override {
        // The tab is built from the context, so the context must be filled first.
        ASSERT_TRUE(context.Init(DeviceSection("QOR32-410", "Tab"), "OPTIONS"));
        view = std::make_unique<COptionView>(TabBinding{host, document, 0, context, files});
        host.view = view.get();
        host.window.setCentralWidget(view.get());
        Activate(host.window);
    }
    // setCentralWidget made the window the owner of the view, which the unique_ptr owns as well.
    // Taking it back leaves one owner and prevents a second deletion.
    void TearDown() override { host.window.takeCentralWidget(); }

    COptionByte& Byte(const std::string& name) {
        for (const CNameByte& entry : context.GetNameBytes()) {
            if (entry.name == name) return *entry.byte;
        }
        // Throwing ends the test at a misspelled name, where a null reference would be undefined.
        throw std::runtime_error("no option byte " + name);
    }
    QTreeWidget* List() const { return view->findChild<QTreeWidget*>(); }
    QLineEdit* Hex() const { return view->findChild<QLineEdit*>(); }
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int row = 0; row < List()->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = List()->topLevelItem(row);
            rows.push_back((item->text(0) + "=" + item->text(1)).toStdString());
        }
        return rows;
    }
    void Click(int row) {
        const QRect bounds = List()->visualItemRect(List()->topLevelItem(row));
        // The viewport receives a list's mouse events, and the row's rectangle is given in its
        // coordinates.
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, bounds.center());
    }

    Host host;
    CUmbrinDoc document;
    COptionContext context{&host};
    CAreaFileList files;
    // Declared last, so it is destroyed before the host, document, context and files it refers to.
    std::unique_ptr<COptionView> view;
};

TEST_F(OptionView, EachRowShowsAndChangesItsOwnFieldOfItsOwnByte) {
    Byte("USER_DATA_0").Write(0x12);
    Byte("USER_DATA_1").Write(0x34);
    Byte("STARTUP").Write(0xFE);
    view->OnUpdate();
    const std::vector<std::string> before = Rows();
    ASSERT_GE(before.size(), 12U);
    // Each byte takes one row for each field and then an empty one: READOUT is row 0, STARTUP rows
    // 2 to 4, the user bytes rows 6 to 7 and 9 to 10. The user bytes 0x12 and 0x34 show as digits
    // 1, 2 and 3, 4.
    EXPECT_THAT(std::vector(before.begin(), before.begin() + 12),
                ElementsAre("READOUT=Level 0: no protection", "=", "SLEEP_RESET=Deep sleep is allowed",
                            "DOZE_RESET=Dozing is allowed", "WATCHDOG=Watchdog starts at reset", "=",
                            "HIGH=High digit 1", "LOW=Low digit 2", "=", "HIGH=High digit 3", "LOW=Low digit 4", "="));

    // LOW of the second user byte, whose name the first one shares.
    Click(10);
    // Down moves from digit 4 to digit 5 and Return accepts it, so 0x34 becomes 0x35. A lookup by
    // field name alone would have hit the first user byte.
    Press(host.window, Qt::Key_Down);
    Press(host.window, Qt::Key_Return);
    EXPECT_EQ(Byte("USER_DATA_0").GetCurrentValue(), 0x12);
    EXPECT_EQ(Byte("USER_DATA_1").GetCurrentValue(), 0x35);
    EXPECT_EQ(Rows()[10], "LOW=Low digit 5");
    EXPECT_TRUE(Hex()->text().contains("12 35")) << Hex()->text().toStdString();
    EXPECT_GT(host.refreshes, 0);
}

TEST_F(OptionView, ReadProtectionIsChosenByName) {
    Click(0);
    Press(host.window, Qt::Key_Up);
    EXPECT_EQ(qobject_cast<QComboBox*>(host.window.focusWidget())->currentText().toStdString(),
              "Level 1: read protection");
    // Leaving the field with Tab must store the choice just as Return does.
    Press(host.window, Qt::Key_Tab);
    EXPECT_EQ(Byte("READOUT").GetCurrentValue(), 0xBB);
    EXPECT_TRUE(Hex()->text().startsWith("BB ")) << Hex()->text().toStdString();
}

TEST_F(OptionView, TypedBytesGoToTheirOwnByteAndReservedBitsKeepTheirDefault) {
    const size_t count = context.GetNameBytes().size();
    QString typed;
    // Two digits for each byte and no blanks, so the box has to put the separators in by itself.
    for (size_t byte = 0; byte < count; ++byte) typed += "00";
    Hex()->setFocus();
    Hex()->selectAll();
    Type(host.window, typed);
    EXPECT_EQ(Byte("READOUT").GetCurrentValue(), 0x00);
    // 0xF8 is 1111 1000: the zeros typed reach bits 0 to 2 only.
    EXPECT_EQ(Byte("STARTUP").GetCurrentValue(), 0xF8) << "bits 3 to 7 are reserved at 1";
    EXPECT_EQ(Byte("USER_DATA_1").GetCurrentValue(), 0x00);
    EXPECT_EQ(Rows()[0], "READOUT=Level 1: read protection") << "a value without a name of its own";
}

TEST_F(OptionView, SecureModeLocksTheTabAndKeepsWhatItShows) {
    host.secure = true;
    view->OnUpdate();
    EXPECT_FALSE(List()->isEnabled());
    EXPECT_FALSE(Hex()->isEnabled());
    const QString shown = Hex()->text();
    // Changes the byte behind the locked tab. The update that follows must leave the old text, and
    // the new value appears only after unlocking and updating again.
    Byte("READOUT").Write(0xBB);
    view->OnUpdate();
    EXPECT_EQ(Hex()->text(), shown);

    host.secure = false;
    view->OnUpdate();
    EXPECT_TRUE(Hex()->isEnabled());
    EXPECT_TRUE(Hex()->text().startsWith("BB"));
}

TEST_F(OptionView, EveryShippedDeviceShowsAllItsOptionBytesWithoutAWarning) {
    StringList devices;
    ASSERT_TRUE(ListSection("DEVICE", devices));
    int shown = 0;
    for (const std::string& device : devices) {
        StringList areas;
        ListSection(DeviceSection(device, "Tab"), areas);
        // Devices without option bytes have no such tab to check. The count at the end makes sure
        // that the test did not pass by skipping nearly all of them.
        if (std::ranges::find(areas, "OPTIONS") == areas.end()) continue;
        // Created before the device is selected, so that messages from the selection and from
        // building the tab are both caught.
        const MessageRecorder recorder;
        ASSERT_TRUE(ESelectDevice(device.c_str())) << device;
        COptionContext options(&host);
        ASSERT_TRUE(options.Init(DeviceSection(device, "Tab"), "OPTIONS")) << device;
        const COptionView tab(TabBinding{host, document, 0, options, files});
        auto* list = tab.findChild<QTreeWidget*>();
        size_t separators = 0;
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            if (list->topLevelItem(row)->text(0).isEmpty()) ++separators;
        }
        EXPECT_EQ(separators, options.GetNameBytes().size()) << device << ": one empty row after each byte";
        // More rows than separators means that some fields are shown, not just empty rows.
        EXPECT_GT(size_t(list->topLevelItemCount()), separators) << device;
        EXPECT_THAT(recorder.warnings, testing::IsEmpty()) << device;
        EXPECT_THAT(recorder.errors, testing::IsEmpty()) << device;
        ++shown;
    }
    EXPECT_GT(shown, 20);
    // The engine keeps its device between tests, and the others expect this one.
    ESelectDevice("QOR32-410");
}

}  // namespace
}  // namespace kelmora::test
