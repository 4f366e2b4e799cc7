// Renders every dialog and page of the production pieces into PNG files, to be looked at: screenshots <folder> [dark].
// Run it under a display; QT_SCALE_FACTOR=2 gives the large scale.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMessageBox>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "gui/dialogs/about_dialog.h"
#include "gui/dialogs/help_window.h"
#include "gui/dialogs/host_prompts.h"
#include "gui/dialogs/project_sheet.h"
#include "gui/dialogs/properties_dialog.h"
#include "gui/dialogs/serial_num_dialog.h"
#include "gui/dialogs/tab_file_page.h"
#include "gui/frame/main_frame.h"
#include "gui/model/document.h"
#include "gui/model/strategy.h"
#include "platform/paths.h"
#include "services/include/gostra60.h"
#include "tests/gui/dark_palette.h"
#include "tests/support/scratch.h"

namespace {

using namespace kelmora::gui;

// Set in main before the first capture, from the first argument or "." without one. Both capture
// helpers below build their paths from it.
QString folder;

// Shows the widget and lets the pending events run before grabbing it, so that layout, focus and
// first paint are in the picture. The widget stays shown, which lets main change something in it
// and capture it again under another name.
void Save(QWidget& widget, const QString& name) {
    widget.show();
    widget.activateWindow();
    QApplication::processEvents();
    widget.grab().save(folder + '/' + name + ".png");
}

/// Saves the modal box that `open` shows, then closes it.
void SaveModal(const QString& name, const std::function<void()>& open) {
    // The timer has to be started before open(), because open() blocks in the box's own event
    // loop, and the timer fires inside that loop. The name is captured by value for that later
    // call.
    QTimer::singleShot(200, [name] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            box->grab().save(folder + '/' + name + ".png");
            // Ends the event loop of the box, so open() returns and main goes on to the next
            // picture.
            box->close();
        }
    });
    open();
}

class Page : public ConfigurationPage {
public:
    QWidget* Widget() override { return &widget_; }
    HardwareChoice Choice() const override { return {}; }
    bool Confirm() override { return true; }
    void WhenDeviceChanges(std::function<void(const std::string&)>) override {}
    void WhenDemoConfirms(std::function<void()>) override {}

private:
    QWidget widget_;
};

}  // namespace

int main(int argc, char** argv) {
    // Declared before the application, so it is in place when the application starts and is
    // destroyed after it.
    const kelmora::test::ScratchHome home;
    QApplication application(argc, argv);
    application.setApplicationName("Kelmora");
    folder = argc > 1 ? argv[1] : ".";
    QDir().mkpath(folder);
    // The presence of a second argument is enough, whatever its text. Fusion is set along with the
    // palette because it draws from palette colours, which native styles may partly ignore.
    if (argc > 2) {
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        QApplication::setPalette(kelmora::test::DarkPalette());
    }
    // Holds no trailing slash: the working directory gets one added here, and the file names
    // further down bring their own.
    const std::string product = kelmora::platform::PathToText(kelmora::platform::ProductFolder() / ".." / "bin");
    CSetWorkingDir((product + "/").c_str());

    // Each entry gives the text, whether it is ticked, and whether the user can change it. The
    // unlock entry is fixed, so the picture also shows a disabled row.
    const std::vector<CheckItem> flags{{"Blank check before programming (when available)", false, true},
                                       {"Verify after programming", true, true},
                                       {"Clear memory before loading a file", true, true},
                                       {"Erase device memory before programming (when available)", false, true},
                                       {"Display a popup window when an error occurs", true, true},
                                       {"Log activity", true, true},
                                       {"Unlock protection before a programming cycle", false, false},
                                       {"Prompt for new programming cycle", true, true},
                                       {"Activate secure mode on next project loading", false, true}};
    // False asks for the stand-alone form, with its own OK and Cancel beside Browse.
    CPropertiesDlg preferences({"/home/line/logs/board-run.log", flags}, false);
    Save(preferences, "preferences");

    // On, start address, length in bytes, base number, step, little-endian. Four bytes from
    // 0x08000100 end at 0x08000103, and the check accepts any range.
    CSerialNumDlg serial({true, 0x08000100, 4, 0xA1B2FE, 1, true}, [](uint32_t, uint32_t) { return true; });
    Save(serial, "serial-page");
    // The opposite case: default numbering, with a check that accepts no range at all.
    CSerialNumDlg serialOff({}, [](uint32_t, uint32_t) { return false; });
    Save(serialOff, "serial-page-off");

    CAreaFileList files;
    files.SetFromList("FLASH", {product + "/TOOLS.CNF", "/boards/missing.hex"});
    CTabFilePageDlg filePage("FLASH", 0, files);
    Save(filePage, "file-page");
    // The dates, which lie past the right edge at first.
    if (auto* table = filePage.findChild<QTreeWidget*>()) {
        // The maximum is known only because the Save above has already shown the page and laid it
        // out.
        table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
        Save(filePage, "file-page-dates");
    }

    Page configuration;
    ProjectEdition edition;
    edition.flags = flags;
    edition.serial = {true, 0x08000100, 4, 0xA1B2FE, 1, false};
    edition.filePages = {{0, "FLASH", files}};
    // The check must accept the range, or the loop below could not get past the serial page: the
    // sheet returns to that page when its range is refused.
    CProjectSheet sheet(edition, configuration, [](uint32_t, uint32_t) { return true; });
    auto* pages = sheet.findChild<QTabWidget*>();
    for (int page = 1; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        // The index keeps the pictures in tab order, and spaces become hyphens: page 2, "Serial
        // Numbering", is saved as sheet-2-Serial-Numbering.png.
        Save(sheet, "sheet-" + QString::number(page) + "-" + pages->tabText(page).replace(' ', '-'));
    }

    CAboutDlg about("Dravik (simulated)", "SWD", nullptr, kelmora::platform::ProductFolder() / ".." / "bin");
    Save(about, "about-system");
    about.findChild<QComboBox*>()->setCurrentIndex(1);
    Save(about, "about-modules");

    ShowHelpIndex(nullptr, QString::fromStdString(product + "/user-guide.md"));
    // The call above hands back no window here, so the help is looked up among the top-level
    // widgets.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* help = qobject_cast<CHelpWindow*>(window)) {
            Save(*help, "help-index");
            help->ShowChapter(CHelpWindow::kFindingYourWay);
            Save(*help, "help-using");
        }
    }

    // The option tab, in the main window on the simulated bench.
    for (const auto& [key, value] :
         {std::pair{"Hardware", "Dravik (simulated)"}, {"PROTOCOL", "SWD"}, {"DEVICE", "QOR32-410"}, {"Port", "USB"}}) {
        // Stored before the document and the window are created, so the values are there from
        // their start.
        kelmora::gui::profile::WriteText("Last Settings", key, value);
    }
    {
        CUmbrinDoc document;  // Outlives the window, whose tabs use it to the last.
        CMainFrame frame;
        frame.SetDocument(document);
        document.OnNewDocument();
        // At least 900 by 600, and larger where the window asks for it: a hint of 1000 by 500
        // gives 1000 by 600.
        frame.resize(frame.sizeHint().expandedTo(QSize(900, 600)));
        for (int tab = 0; tab < frame.Tabs().count(); ++tab) {
            // Found by title, so the picture does not depend on how many areas come before this
            // tab.
            if (frame.Tabs().tabText(tab) == "OPTIONS") frame.Tabs().setCurrentIndex(tab);
        }
        Save(frame, "option-tab");
        // The chooser opens over the current row when the list takes the focus.
        if (auto* list = frame.Tabs().currentWidget()->findChild<QTreeWidget*>()) list->setFocus();
        Save(frame, "option-tab-chooser");
    }

    // The answer is thrown away, since only the look of the box matters.
    SaveModal("question", [] {
        (void)AskQuestion(
            nullptr,
            "Warning : You are about to set the *READ PROTECTION* option\nOnce this option is programmed, "
            "you will no more be able to READ the contents of the device.\nDo you want to continue ?\n");
    });
    SaveModal("notice",
              [] { ShowNotice(nullptr, "RAM Execution", "RAM Execution: Execution on going, press OK to Stop"); });
    return 0;
}
