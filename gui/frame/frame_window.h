#pragma once

#include <QMainWindow>
#include <QPointer>

#include "gui/frame/command_bars.h"
#include "gui/frame/host_services.h"
#include "gui/frame/status_line.h"
#include "gui/frame/text_pane.h"

namespace kelmora::gui {

/// The part of the main window that knows no document: bars, panes, the way of a command to its target, the
/// operation bracket, and the receivers of every module's messages. There is one at a time.
class FrameWindow : public QMainWindow, public CommandTarget {
public:
    explicit FrameWindow(const QFont& paneFont);
    ~FrameWindow() override;

    /// Runs a command as its menu item or key does.
    void Dispatch(CommandId id);

    /// Disables the window and shows the progress bar, which is red unless `green`. Brackets nest.
    void BeginOperation(bool green);
    void EndOperation();
    [[nodiscard]] bool IsBusy() const { return openBrackets_ > 0; }

    [[nodiscard]] CommandBars& Bars() { return bars_; }
    [[nodiscard]] COutputWnd& OutputPane() const { return *outputPane_; }
    [[nodiscard]] CDeviceStatusWnd& DeviceStatusPane() const { return *deviceStatusPane_; }

protected:
    [[nodiscard]] StatusLine& Status() const { return *status_; }

    /// The focused pane, then this window.
    [[nodiscard]] virtual CommandRoute Route();
    virtual void UpdateCommands() { bars_.Update(Route(), false); }
    [[nodiscard]] virtual bool ErrorsPopUp() const { return true; }

    void closeEvent(QCloseEvent* event) override;
    /// Qt's own menu would hide bars and panes past the command route.
    QMenu* createPopupMenu() override { return nullptr; }

private:
    void OfferToggle(CommandId id, QWidget* widget);
    void InstallReceivers();
    int Print(const char* prefix, const char* text, TextStyle style);
    int OnLogError(const char* text);

    HostServices hostServices_;
    CommandBars bars_;
    StatusLine* status_ = new StatusLine;
    COutputWnd* outputPane_;
    CDeviceStatusWnd* deviceStatusPane_;
    QPointer<QWidget> focusBeforeOperation_;
    int openBrackets_ = 0;
    bool errorBoxShown_ = false;  ///< One box serves a run of errors; the next ordinary message ends the run.
};

}  // namespace kelmora::gui
