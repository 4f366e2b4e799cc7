/*
 * Runs the whole program as a user would and compares what the window shows, what the area's image
 * holds and what the simulated chip keeps. Answers to modal dialogs are queued with modals.Then()
 * before the key or command that opens them, because that call returns after the dialog has
 * closed. Results are read from Output(), from Area() and from ChipFlash(), which closes the
 * connection before it reads the bench. Output() grows until a test clears it, so a test that
 * repeats an operation clears the pane first where old lines could match.
 */
#include <QClipboard>
#include <QComboBox>
#include <QTimer>
#include <filesystem>

#include "gui/dialogs/search_dialog.h"
#include "services/include/lumic60.h"
#include "tests/gui/program/program_fixture.h"

namespace kelmora::test {
namespace {

using testing::HasSubstr;
using testing::Not;

// The count is cut to the size, so a vector that is too short comes back whole and fails the
// comparison instead of being read past its end.
Bytes Head(const Bytes& bytes, size_t count) {
    return {bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(std::min(count, bytes.size()))};
}

TEST_F(ProgramTest, ANewUserProgramsTheExampleAndReadsItBackAfterARestart) {
    Start();
    const std::string example = PathToText(ProductDir() / "examples" / "firmware.hex");
    modals.Then(ChooseFile(example));
    Key("Ctrl+O");
    ASSERT_FALSE(modals.Pending());
    const Bytes image = ImageOf(Area());
    // A blank byte is 0xFF, so another value at the start shows that the file was loaded.
    ASSERT_NE(image[0], 0xFF) << Output();

    Key("Ctrl+P");
    EXPECT_THAT(Output(), HasSubstr("< FLASH successfully verified.")) << Output();
    EXPECT_EQ(Head(ChipFlash(), image.size()), image);

    // No configuration step is queued here: the restarted program has to find its device in the
    // stored profile.
    Restart();
    // Without this the comparison below could pass on bytes that did not come from the chip.
    Area().FillBlank();
    Key("Ctrl+R");
    EXPECT_THAT(Output(), HasSubstr("< FLASH reading completed")) << Output();
    EXPECT_EQ(ImageOf(Area()), image);
}

TEST_F(ProgramTest, WhatIsTypedFilledAndFoundIsWhereTheUserSeesIt) {
    Start();
    Type("A53");  // Over the first byte and the high digit of the next.
    // A and 5 make the first byte; the 3 replaces the high digit of a blank 0xFF and gives 0x3F,
    // with the caret still on that second byte.
    EXPECT_EQ(Area().GetByte(kFlash), 0xA5);
    EXPECT_EQ(Area().GetByte(kFlash + 1), 0x3F);
    EXPECT_EQ(frame->CurrentTab()->AddressText(), "@ <0x8000001>");

    modals.Then([](QWidget& dialog) {
        Fill(dialog, "8000200");
        PressEnter(dialog);
    });
    Key("Ctrl+G");
    EXPECT_EQ(frame->CurrentTab()->AddressText(), "@ <0x8000200>");
    Type("K");  // On a hex digit a letter that is no digit changes nothing.
    EXPECT_EQ(Area().GetByte(kFlash + 0x200), 0xFF);

    // The end address belongs to the range, so 301 to 304 are four bytes. The three-byte pattern
    // starts again on the last one, 12 34 56 12, and the bytes on both sides stay 0xFF.
    modals.Then([](QWidget& dialog) {
        Fill(dialog, "123456", "pattern");
        Click(dialog, "Subrange :");
        Fill(dialog, "8000301", "start");
        Fill(dialog, "8000304", "end");
        PressEnter(dialog);
    });
    Key("Ctrl+F");
    const Bytes filled = ImageOf(Area());
    EXPECT_EQ(Bytes(filled.begin() + 0x300, filled.begin() + 0x306), (Bytes{0xFF, 0x12, 0x34, 0x56, 0x12, 0xFF}));

    // The search dialog is not modal: it is looked up as a child of the frame and stays open until
    // the test hides it.
    Key("Ctrl+H");
    auto* search = frame->findChild<CSearchDlg*>();
    ASSERT_TRUE(search && search->isVisible());
    // 34 56 stands at 302 and 303, one byte into the filled range.
    Fill(*search, "3456");
    PressEnter(*search);
    EXPECT_EQ(frame->CurrentTab()->AddressText(), "@ <0x8000302>");
    search->hide();

    // The focus has to be back in the dump for the copy command to take the dump's text.
    frame->Tabs().currentWidget()->setFocus();
    Key("Ctrl+C");
    const QStringList lines = QApplication::clipboard()->text().split("\r\n", Qt::SkipEmptyParts);
    // The image of 0x20000 bytes makes 8192 lines of 16. A line has 76 characters and a line end
    // of two, and 8192 * 78 + 1 is the 638977 reported below.
    ASSERT_EQ(lines.size(), 0x20000 / 16);
    EXPECT_EQ(lines[0], "08000000  A5 3F FF FF FF FF FF FF FF FF FF FF FF FF FF FF   .?..............");
    EXPECT_THAT(Output(), HasSubstr("Copying 638977 bytes to the ClipBoard...\n638977 bytes copied."));

    Key("Ctrl+P");
    EXPECT_THAT(Output(), HasSubstr("< FLASH successfully verified."));
    const Bytes flash = ChipFlash();
    EXPECT_EQ(Head(flash, 2), (Bytes{0xA5, 0x3F}));
    EXPECT_EQ(flash[0x302], 0x34);
}

// Calls Launch() and not Start(), because Start() would give the tab the focus itself and hide
// what is tested here.
TEST_F(ProgramTest, TheKeyboardIsInTheCurrentTabFromTheStartAndTabLeavesItThere) {
    // After the first configuration dialog, then with the configuration that it stored.
    for (const bool stored : {false, true}) {
        if (!stored) modals.Then(Configure("QOR32-410"));
        Launch();
        ASSERT_EQ(frame->Tabs().tabText(frame->Tabs().currentIndex()), "FLASH");
        // One digit on a blank byte changes its high half, 0xFF to 0xAF, and leaves the caret on
        // the low half.
        Key("A");
        EXPECT_EQ(Area().GetByte(kFlash), 0xAF) << "stored " << stored;
        Key("Ctrl+C");
        EXPECT_TRUE(QApplication::clipboard()->text().startsWith("08000000  AF FF")) << "stored " << stored;
    }

    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && Dump().isAncestorOf(focus));
    const Bytes before = ImageOf(Area());
    // The keys must neither move the focus nor be taken as input by the dump, so both focus and
    // image are compared.
    for (const char* keys : {"Tab", "Shift+Tab", "Tab"}) Key(keys);
    EXPECT_EQ(QApplication::focusWidget(), focus);
    EXPECT_EQ(ImageOf(Area()), before);
    Key("5");  // Still on the low digit of the first byte.
    EXPECT_EQ(Area().GetByte(kFlash), 0xA5);
}

TEST_F(ProgramTest, AfterADeviceOperationTheSearchDialogTakesTheKeysAtOnce) {
    Start();
    // The image is 12 34 FF FF FF, with the caret at 8000002. Starting behind the caret, the
    // search for FFFF has its first match at 8000003.
    Type("1234");  // The caret goes on to the third byte; the search starts behind it.
    for (const char* operation : {"Ctrl+P", "Ctrl+V", "Ctrl+R"}) {
        Key(operation);
        Key("Ctrl+H");
        auto* search = frame->findChild<CSearchDlg*>();
        ASSERT_TRUE(search && search->isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowActive(search));
        // Keys go where the window system sends them: to the active window, and there to its focus.
        for (const char key : std::string("FFFF")) QTest::keyClick(search->windowHandle(), key);
        QTest::keyClick(search->windowHandle(), Qt::Key_Return);
        // A box here would mean that the search had found nothing, for instance because the typed
        // digits went to another window.
        EXPECT_THAT(modals.TakeBoxes(), testing::IsEmpty()) << operation;
        EXPECT_EQ(frame->CurrentTab()->AddressText(), "@ <0x8000003>") << operation;
        search->hide();
        FocusTab("FLASH");
        // The match has moved the caret, so it goes back to the third byte; the next round then
        // expects the same address.
        Dump().Editor().GoToAddress(kFlash + 2, false);
    }
    EXPECT_THAT(Output(), HasSubstr("< FLASH reading completed"));
}

// The first pair lies at 3FF and 400, across the end of a 16-byte line and of a 0x400 page. The
// second fills 1FFFE and 1FFFF, the end of a 0x20000-byte image, where a loop that stops one byte
// early would miss it.
TEST_F(ProgramTest, SearchFindsAMatchAcrossALineEndAndOneThatEndsTheImage) {
    Start();
    // From the last byte of a line and of a page into the next; and on the image's last two bytes.
    for (const uint32_t address : {kFlash + 0x3FF, kFlash + 0x1FFFE}) {
        Area().SetByte(address, 0x12);
        Area().SetByte(address + 1, 0x34);
    }
    Key("Ctrl+H");
    auto* search = frame->findChild<CSearchDlg*>();
    ASSERT_TRUE(search && search->isVisible());
    Fill(*search, "1234");
    for (const char* match : {"@ <0x80003FF>", "@ <0x801FFFE>"}) {
        PressEnter(*search);
        EXPECT_EQ(frame->CurrentTab()->AddressText(), match);
    }
    EXPECT_TRUE(modals.TakeBoxes().empty());
    // The third search finds nothing behind the last match and asks. The caret ends on the first
    // match again, which shows that the search was restarted.
    PressEnter(*search);
    EXPECT_THAT(modals.TakeBoxes(),
                testing::ElementsAre("No match found. Do you want to restart search from beginning ?"));
    EXPECT_EQ(frame->CurrentTab()->AddressText(), "@ <0x80003FF>");
    search->hide();
}

// The steps build on each other: page 1 is left out of programming, then read back blank into the
// image, and the last part programs that changed image. The expected bytes at the end are
// therefore the firmware with page 1 blank.
TEST_F(ProgramTest, OperationsRunOnTheActiveSectorsOnARangeAndOnAllTabs) {
    Start();
    const Bytes firmware = RandomBytes(0x1000);  // Pages 0 to 3.
    modals.Then(ChooseFile(HexFile("four.hex", kFlash, firmware)));
    Trigger(CommandId::AreaFileOpen);
    // Sectors start ticked, so this takes page 1, 400 to 7FF, out of the operations.
    ToggleSector(1);

    Key("Ctrl+P");
    const std::string programmed = Output();
    // Neighbouring active sectors are joined to one section, so a single gap gives two: page 0,
    // and page 2 up to the end.
    EXPECT_THAT(programmed, HasSubstr("> Programming section [8000000-80003FF] of FLASH area..."));
    EXPECT_THAT(programmed, HasSubstr("> Programming section [8000800-801FFFF] of FLASH area..."));
    EXPECT_THAT(programmed, Not(HasSubstr("programming failed")));
    Bytes flash = ChipFlash();
    EXPECT_EQ(Head(flash, 0x400), Head(firmware, 0x400));
    EXPECT_EQ(Bytes(flash.begin() + 0x400, flash.begin() + 0x800), Bytes(0x400, 0xFF)) << "page 1 was left out";
    EXPECT_EQ(Bytes(flash.begin() + 0x800, flash.begin() + 0x1000), Bytes(firmware.begin() + 0x800, firmware.end()));

    frame->OutputPane().Text().clear();
    // The image still has firmware in page 1 and the chip does not; verifying succeeds because it
    // too keeps to the active sectors.
    Key("Ctrl+V");
    EXPECT_THAT(Output(), Not(HasSubstr("failed")));
    Key("Ctrl+B");
    EXPECT_THAT(Output(), HasSubstr("< Blank checking FLASH area failed.")) << "the sectors hold the firmware";

    // The range reads page 1, which the chip never got, into the image.
    modals.Then(ChooseRange("8000400", "80007FF"));
    Trigger(CommandId::ReadRange);
    EXPECT_THAT(Output(), HasSubstr("> Reading section [8000400-80007FF] of  FLASH area..."));
    // The read replaced the firmware byte at the range's start, while the byte just before the
    // range keeps its value.
    EXPECT_EQ(Area().GetByte(kFlash + 0x400), 0xFF);
    EXPECT_EQ(Area().GetByte(kFlash + 0x3FF), firmware[0x3FF]);

    // Every tab, all sectors, each erased first; the area reads back as the chip holds it.
    ToggleSector(1);
    // The chip already holds the firmware, so this run starts from pages that are not blank.
    document->Defaults().SetFlag(CDefaultSettings::kEraseBeforeProgramming, true);
    frame->OutputPane().Text().clear();
    Trigger(CommandId::ProgramAll);
    const std::string output = Output();
    // If the erase line is missing, find() gives npos, the largest value, and the comparison
    // fails.
    EXPECT_LT(output.find("> Erasing section [8000000-801FFFF]"),
              output.find("> Programming section [8000000-801FFFF]"))
        << output;
    EXPECT_THAT(output, HasSubstr("< FLASH successfully verified."));
    EXPECT_THAT(Output(), Not(HasSubstr("aborted")));
    Trigger(CommandId::ReadAll);
    Bytes expected = firmware;
    std::fill(expected.begin() + 0x400, expected.begin() + 0x800, 0xFF);
    EXPECT_EQ(Head(ImageOf(Area()), 0x1000), expected);
    EXPECT_EQ(Head(ChipFlash(), 0x1000), expected);
}

// Devices differ in whether they erase by sector or as a whole, so the test accepts either and
// checks what the available command should leave behind.
TEST_F(ProgramTest, ErasingTheActiveSectorsLeavesTheOthers) {
    Start();
    ASSERT_TRUE(frame->Bars().Action(CommandId::EraseCurrent).isEnabled() || document->IsEraseAllAvailable());
    modals.Then(ChooseFile(HexFile("two.hex", kFlash, Bytes(0x800, 0x5A))));
    Trigger(CommandId::AreaFileOpen);
    Key("Ctrl+P");
    // Sector 0 is now inactive: an erase of the active sectors keeps its 0x5A and blanks sector 1.
    ToggleSector(0);
    if (document->IsEraseAllAvailable()) {
        Trigger(CommandId::EraseAll);  // Whatever the selection, the whole area.
        EXPECT_EQ(Head(ChipFlash(), 0x800), Bytes(0x800, 0xFF));
    } else {
        Key("Ctrl+E");
        const Bytes flash = ChipFlash();
        EXPECT_EQ(Head(flash, 0x400), Bytes(0x400, 0x5A));
        EXPECT_EQ(Bytes(flash.begin() + 0x400, flash.begin() + 0x800), Bytes(0x400, 0xFF));
    }
    // Sector 0 is already unticked, and 1 to 127 are the rest of the 128 sectors of 0x400 bytes.
    // With none left, reading must report that and do nothing.
    for (int sector = 1; sector < 128; ++sector) ToggleSector(sector);
    frame->OutputPane().Text().clear();
    Key("Ctrl+R");
    EXPECT_THAT(Output(), HasSubstr("Warning ! Nothing done because no sector are selected."));
}

TEST_F(ProgramTest, ASectorTabNamesItsItemsAndTheComboChangesTheDevice) {
    Start();
    // The same command is named after the kind of tab: a tab with a sector bar speaks of sectors,
    // the others of the tab.
    EXPECT_EQ(frame->Bars().Action(CommandId::ProgramCurrent).text(), "Active Sector(s)\tCtrl+P");
    FocusTab("OPTIONS");
    EXPECT_EQ(frame->Bars().Action(CommandId::ProgramCurrent).text(), "&Current tab\tCtrl+P");

    QComboBox& combo = frame->Bars().DeviceCombo();
    ASSERT_EQ(combo.currentText(), "QOR32-410");
    // The next device in the list is taken from the combo box and not written here, so the test
    // does not depend on the list's order.
    QTest::keyClick(&combo, Qt::Key_Down);
    const std::string chosen = combo.currentText().toStdString();
    EXPECT_EQ(document->GetDevice(), chosen);
    EXPECT_EQ(frame->Tabs().tabText(0), "FLASH");
    QTest::qWait(20);  // The report is rebuilt once the handler has returned.
    EXPECT_THAT(frame->DeviceStatusPane().Text().toPlainText().toStdString(), HasSubstr("Device name: " + chosen));
}

TEST_F(ProgramTest, TheDemoChoiceAloneChangesTheConfiguration) {
    Start();
    // A QPointer turns null when its widget is destroyed. It shows that the tabs were rebuilt,
    // although the device is the same and the new tabs have the same names.
    const QPointer<QWidget> before = frame->Tabs().widget(0);
    modals.Then(Configure("QOR32-410", "Demo"));
    Trigger(CommandId::Configure);
    EXPECT_EQ(frame->windowTitle(), "Kelmora - no project *** DEMO ***");
    EXPECT_TRUE(before.isNull()) << "the tabs are made again";

    // The combo changes the device and stays in demo mode; nothing reaches the chip.
    QTest::keyClick(&frame->Bars().DeviceCombo(), Qt::Key_Down);
    EXPECT_TRUE(document->IsDemo());
    FocusTab("FLASH");
    Type("12");
    Key("Ctrl+P");
    EXPECT_THAT(Output(), HasSubstr("programming completed"));

    modals.Then(Configure("QOR32-410"));
    Trigger(CommandId::Configure);
    EXPECT_EQ(frame->windowTitle(), "Kelmora - no project");
    EXPECT_FALSE(document->IsDemo());
    // The connection is closed before the bench's file is read, as ChipFlash() does. The file
    // itself is read here because it may not exist if nothing was written to the chip.
    ECloseComm();
    const Path flash = bench.MemoryFile(chip);
    // The 0x12 typed above would stand in the first byte if demo mode had programmed the chip.
    EXPECT_TRUE(!std::filesystem::exists(flash) || ReadBytes(flash).at(0) == 0xFF) << "demo mode reached the chip";
}

TEST_F(ProgramTest, SaveAsWritesTheAreaAndSaveAsksWhichFileWhenThereAreSeveral) {
    Start();
    Type("C0DE");
    const std::string saved = PathToText(files / "saved.hex");
    modals.Then(ChooseFile(saved));
    Trigger(CommandId::AreaFileSaveAs);
    ASSERT_TRUE(std::filesystem::exists(saved)) << Output();
    // Blanks the image so that the bytes checked below must come from the saved file.
    Area().FillBlank();
    modals.Then(ChooseFile(saved));
    Trigger(CommandId::AreaFileOpen);
    EXPECT_EQ(Area().GetByte(kFlash), 0xC0);
    EXPECT_EQ(Area().GetByte(kFlash + 1), 0xDE);

    // Two files in the area: Save asks about the last one, and No saves nothing.
    document->Defaults().SetFlag(CDefaultSettings::kClearMemoryBeforeLoading, false);
    const std::string second = HexFile("second.hex", kFlash + 0x100, Bytes(16, 0x33));
    modals.Then(ChooseFile(second));
    Trigger(CommandId::AreaFileOpen);
    const auto written = std::filesystem::last_write_time(second);
    // Drops boxes from the earlier steps, so that the count below is that of Save alone.
    modals.TakeBoxes();
    modals.answer = QMessageBox::No;
    Trigger(CommandId::AreaFileSave);
    const std::vector<std::string> asked = modals.TakeBoxes();
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_THAT(asked[0], HasSubstr("Use last file " + second));
    EXPECT_EQ(std::filesystem::last_write_time(second), written);
}

TEST_F(ProgramTest, RamExecRunsAFileInTheChipsRam) {
    Start();
    // The command depends on the device; were it disabled, the key would do nothing and the queued
    // file choice would stay pending.
    ASSERT_TRUE(frame->Bars().Action(CommandId::RamExec).isEnabled());
    modals.Then(ChooseFile(PathToText(ProductDir() / "examples" / "ram_program.hex")));
    Key("Ctrl+F5");
    ASSERT_FALSE(modals.Pending());
    const std::vector<std::string> boxes = modals.TakeBoxes();
    EXPECT_EQ(boxes.size(), 1U) << "the box that keeps the program running";
    EXPECT_THAT(Output(), Not(HasSubstr("Error"))) << Output();
    EXPECT_FALSE(frame->IsBusy());
}

// The flag decides about the box alone: the output pane gets the error in both rounds, which the
// text at the end shows.
TEST_F(ProgramTest, AnErrorPopsUpOnlyWhenThePreferenceAsks) {
    Start();
    modals.TakeBoxes();
    for (const bool popUp : {false, true}) {
        document->Defaults().SetFlag(CDefaultSettings::kPopupOnError, popUp);
        LDisplayMessage("> next");
        LDisplayError("the probe is gone");
        EXPECT_EQ(modals.TakeBoxes().size(), popUp ? 1U : 0U);
    }
    EXPECT_THAT(Output(), HasSubstr("Error : the probe is gone\n> next\nError : the probe is gone\n"));
}

TEST_F(ProgramTest, EscapeStopsAnOperationWhileTheWindowIsDisabled) {
    // The fixture has already put the default chip on the bench, so the bench and the configured
    // device both have to be changed before the start.
    chip = "QOR32-419";  // 2 MB, long enough to be stopped.
    bench.Set("Chip", chip);
    Start("QOR32-419");
    // Fills the whole image with a value other than blank, so there is data to program throughout.
    modals.Then([](QWidget& dialog) {
        Fill(dialog, "5A", "pattern");
        PressEnter(dialog);
    });
    Key("Ctrl+F");
    bool disabledMeanwhile = false;
    // The timer can fire only if the operation handles events while it runs. Key() returns after
    // the operation has ended, so the captured variable is still alive when the timer writes to
    // it.
    QTimer::singleShot(50, frame.get(), [&] {
        disabledMeanwhile = !frame->isEnabled();
        QTest::keyClick(frame.get(), Qt::Key_Escape);
    });
    Key("Ctrl+P");
    EXPECT_TRUE(disabledMeanwhile) << "the window took events during the operation";
    EXPECT_THAT(Output(), HasSubstr("aborted"));
    EXPECT_THAT(Output(), HasSubstr("< FLASH programming failed."));
    // An aborted operation has to leave the frame usable, not just report the failure.
    EXPECT_FALSE(frame->IsBusy());
    EXPECT_TRUE(frame->isEnabled());
}

TEST_F(ProgramTest, ADamagedProgramFileSaysSoAndLeavesTheImage) {
    Start();
    Type("77");
    // The first record is complete and sets the upper address to 0800. The second announces 16
    // bytes and breaks off after two, so the error comes after the file has begun well.
    const std::string damaged = files.Write("damaged.hex", ":020000040800F2\n:10000000FFFFnot a record\n");
    modals.Then(ChooseFile(damaged));
    Key("Ctrl+O");  // "Clear memory before loading a file" is on.
    EXPECT_THAT(Output(), HasSubstr("Error : ")) << Output();
    // The typed byte survives although clearing is on, so the image must not be cleared for a file
    // that cannot be read. The file is not listed for the area either.
    EXPECT_EQ(Area().GetByte(kFlash), 0x77);
    EXPECT_TRUE(frame->CurrentTab()->GetFiles().GetPaths().empty());
}

TEST_F(ProgramTest, AReloadQuestionWaitsForTheOperationToEnd) {
    Start();
    modals.Then(ChooseFile(HexFile("reload.hex", kFlash, Bytes(16, 0x11))));
    Key("Ctrl+O");
    // Writes the same path again with other bytes, which makes the loaded file out of date.
    HexFile("reload.hex", kFlash, Bytes(16, 0x22));
    // The two writes can be too close together to give different times, so the time is moved on by
    // 5 seconds.
    std::filesystem::last_write_time(files / "reload.hex",
                                     std::filesystem::last_write_time(files / "reload.hex") + std::chrono::seconds(5));
    modals.TakeBoxes();
    // Stands for a running operation with the frame disabled, without having to time a real one.
    frame->BeginOperation(true);
    frame->CheckFilesChanged();
    QTest::qWait(20);
    EXPECT_TRUE(modals.TakeBoxes().empty()) << "no question while the frame is disabled";
    EXPECT_FALSE(frame->close()) << "nor may it close";
    // The check made during the operation is not lost: the question comes now, without a second
    // call of CheckFilesChanged().
    frame->EndOperation();
    QTest::qWait(50);
    const std::vector<std::string> boxes = modals.TakeBoxes();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_THAT(boxes[0], HasSubstr("reload.hex"));
    // The answer reloads the file, so 0x11 has given way to 0x22.
    EXPECT_EQ(Area().GetByte(kFlash), 0x22);
}

}  // namespace
}  // namespace kelmora::test
