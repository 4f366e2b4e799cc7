#include "gui/frame/frame_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QToolBar>

#include "services/include/lumic60.h"

namespace kelmora::gui {
namespace {

FrameWindow* receiver = nullptr;

}  // namespace

FrameWindow::FrameWindow(const QFont& paneFont)
    : bars_(*this, [this](CommandId id) { Dispatch(id); }),
      outputPane_(new COutputWnd(paneFont)),
      deviceStatusPane_(new CDeviceStatusWnd(paneFont)) {
    setStatusBar(status_);
    addDockWidget(Qt::BottomDockWidgetArea, outputPane_);
    addDockWidget(Qt::LeftDockWidgetArea, deviceStatusPane_);

    On(CommandId::AppExit, [this] { close(); });
    OfferToggle(CommandId::ViewToolBar, &bars_.ToolBar());
    OfferToggle(CommandId::ViewStatusBar, status_);
    OfferToggle(CommandId::ViewOutput, outputPane_);
    OfferToggle(CommandId::ViewDeviceStatus, deviceStatusPane_);
    for (const QAction* title : menuBar()->actions()) {
        connect(title->menu(), &QMenu::aboutToShow, this, [this] { UpdateCommands(); });
    }
    InstallReceivers();
}

FrameWindow::~FrameWindow() {
    LSetErrorCallBack(nullptr);
    LSetWarningCallBack(nullptr);
    LSetMessageCallBack(nullptr);
    LSetProgressCallBack(nullptr);
    receiver = nullptr;
}

void FrameWindow::OfferToggle(CommandId id, QWidget* widget) {
    On(
        id, [widget] { widget->setVisible(widget->isHidden()); }, {}, [widget] { return !widget->isHidden(); });
}

CommandRoute FrameWindow::Route() {
    CommandRoute route{.targets = {this}};
    for (TextPane* pane : std::initializer_list<TextPane*>{outputPane_, deviceStatusPane_}) {
        if (pane->isAncestorOf(focusWidget()) || pane->Text().hasFocus()) route.focusedPane = pane;
    }
    return route;
}

void FrameWindow::Dispatch(CommandId id) {
    if (IsBusy()) return;
    Route().Execute(id);
    UpdateCommands();
}

void FrameWindow::BeginOperation(bool green) {
    if (openBrackets_++ == 0) {
        HostServices::ForgetEscape();
        focusBeforeOperation_ = focusWidget();
        // Or disabling would hand the focus from one child to the next.
        if (focusBeforeOperation_) focusBeforeOperation_->clearFocus();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        setEnabled(false);
    }
    status_->BeginProgress(green ? Qt::green : Qt::red);
}

void FrameWindow::EndOperation() {
    if (--openBrackets_ > 0) return;
    status_->EndProgress();
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (focusBeforeOperation_) focusBeforeOperation_->setFocus();
}

void FrameWindow::closeEvent(QCloseEvent* event) {
    event->setAccepted(!IsBusy());
}

void FrameWindow::InstallReceivers() {
    receiver = this;
    LSetErrorCallBack([](const char* text) { return receiver->OnLogError(text); });
    LSetWarningCallBack([](const char* text) { return receiver->Print("", text, TextStyle::Warning); });
    LSetMessageCallBack([](const char* text) {
        receiver->errorBoxShown_ = false;
        return receiver->Print("", text, TextStyle::Plain);
    });
    LSetProgressCallBack([](int percent) {
        if (!receiver->IsBusy()) return 0;
        receiver->status_->SetProgress(percent);
        return 1;
    });
}

int FrameWindow::Print(const char* prefix, const char* text, TextStyle style) {
    outputPane_->Text().AppendText(prefix + QString::fromLocal8Bit(text) + '\n', style);
    return 1;
}

int FrameWindow::OnLogError(const char* text) {
    if (!errorBoxShown_ && ErrorsPopUp()) {
        errorBoxShown_ = true;
        QMessageBox box(QMessageBox::Warning, "Kelmora", QString::fromLocal8Bit(text), QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
    return Print("Error : ", text, TextStyle::Error);
}

}  // namespace kelmora::gui
