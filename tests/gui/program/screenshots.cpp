// Renders the main window and the dialogs of the hex-dump tabs into PNG files, to be looked at:
// program_screenshots <folder> [dark]. Run it under a display; QT_SCALE_FACTOR=2 gives the large scale.

#include <QApplication>
#include <QListWidget>
#include <QStyleFactory>
#include <QTimer>

#include "engine/include/tessik60.h"
#include "gui/dialogs/fill_dialog.h"
#include "gui/dialogs/hard_conf_dialog.h"
#include "gui/dialogs/jump_dialog.h"
#include "gui/dialogs/range_dialog.h"
#include "gui/dialogs/search_dialog.h"
#include "gui/frame/main_frame.h"
#include "gui/model/document.h"
#include "gui/views/dump_editor.h"
#include "gui/views/dump_view.h"
#include "services/include/gostra60.h"
#include "tests/gui/dark_palette.h"
#include "tests/support/scratch.h"
#include "tests/support/test_bench.h"

namespace {

using namespace kelmora::gui;

// At namespace scope because Save and the captureless timer callback in main both use it; main
// sets it before the first picture.
QString folder;

// Events are processed between show and grab so that layout and polishing are done before the
// picture is taken. The folder must exist already: QPixmap::save does not create it.
void Save(QWidget& widget, const QString& name) {
    widget.show();
    QApplication::processEvents();
    widget.grab().save(folder + '/' + name + ".png");
}

/// The frame, whose configuration dialog is answered at once.
class ShotFrame : public CMainFrame {
public:
    // The dialog is shown for its picture but never executed, so nothing waits for a user. The
    // fixed choice is returned at once, with the protections taken over from the preset.
    std::optional<HardwareChoice> ChooseConfiguration(const HardwareChoice& preset, bool projectOpen) override {
        CHardConfDlg dialog(projectOpen, false);
        dialog.Preset({"Dravik (simulated)", "USB", "SWD", "QOR32-410", "", false, {}});
        Save(dialog, "configuration");
        return HardwareChoice{"Dravik (simulated)", "USB", "SWD", "QOR32-410", "", false, preset.protections};
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Made before the application and the widgets, and destroyed after them, since locals go in
    // reverse order.
    const kelmora::test::ScratchHome home;
    const kelmora::test::TestBench bench;
    QApplication application(argc, argv);
    application.setStyle(QStyleFactory::create("Fusion"));
    if (argc > 2 && QString(argv[2]) == "dark") application.setPalette(kelmora::test::DarkPalette());
    folder = argc > 1 ? argv[1] : ".";
    CSetWorkingDir(kelmora::platform::PathToText(kelmora::test::ProductDir()).c_str());

    ShotFrame frame;
    CUmbrinDoc document;
    frame.SetDocument(document);
    document.OnNewDocument();
    frame.show();
    QApplication::processEvents();
    // A cast to a reference throws std::bad_cast if the current tab is not a dump view, so the
    // document must have its tabs by now.
    auto& dump = dynamic_cast<CDumpView&>(*frame.CurrentTab());
    dump.GetContext().LoadFile(kelmora::platform::PathToText(kelmora::test::ProductDir() / "examples/firmware.hex"));
    dump.Editor().setFocus();
    frame.UpdateAllViews();
    // Sample lines for the picture; no programming runs here.
    frame.OutputPane().Text().AppendText("> Programming section [8000000-801FFFF] of FLASH area...\n");
    frame.OutputPane().Text().AppendText("< FLASH programming completed.\n< FLASH successfully verified.\n");
    frame.OutputPane().Text().AppendText("Error : an error looks like this\n", TextStyle::Error);
    frame.RefreshDeviceStatus();
    QTimer::singleShot(50, [] {});
    // Repeated because handling one event can post others.
    for (int pass = 0; pass < 20; ++pass) QApplication::processEvents();
    Save(frame, "main");

    // One range of 0x20000 bytes. The check accepts everything, as nobody types into these
    // dialogs.
    ValidAddresses valid{{{0x08000000, 0x0801FFFF}}, [](uint32_t, uint32_t) { return true; }};
    CRangeDialog range(valid, &frame);
    Save(range, "range");
    CFillDlg fill(valid, &frame);
    Save(fill, "fill");
    CJumpDlg jump(
        0x08000100, [](uint32_t) { return true; }, &frame);
    Save(jump, "jump");
    frame.ShowSearchDialog();
    if (auto* search = frame.findChild<CSearchDlg*>()) Save(*search, "search");

    // Another device while a project is open: the question before the change.
    CHardConfDlg configure(true, false, &frame);
    configure.Preset({"Dravik (simulated)", "USB", "SWD", "QOR32-410", "", false, {}});
    Save(configure, "configuration-with-project");
    // Picks the fourth list in the order of the dialog's children, so a list added before it would
    // shift the index.
    auto* devices = configure.findChildren<QListWidget*>().at(3);
    // Row 0 becomes 1 and any other row becomes 0, so the selection really changes.
    devices->setCurrentRow(devices->currentRow() == 0 ? 1 : 0);
    // Armed before Confirm, which is held up by its question until the box closes. The callback
    // runs meanwhile, saves the picture and closes the box so that Confirm can return.
    QTimer::singleShot(200, [] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            box->grab().save(folder + "/question-settings.png");
            box->close();
        }
    });
    (void)configure.Confirm();
    ECloseComm();
    return 0;
}
