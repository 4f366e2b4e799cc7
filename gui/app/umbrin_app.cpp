#include "gui/app/umbrin_app.h"

#include <QFont>
#include <QMessageBox>
#include <new>

#include "gui/frame/main_frame.h"
#include "gui/frame/start_up.h"
#include "gui/model/document.h"
#include "platform/paths.h"

namespace kelmora::gui {
namespace {

constexpr size_t kReserveSize = 102400;

/// Taken when the program is loaded, so that the user can still be told and save his work when memory runs out.
char* memoryReserve = new char[kReserveSize];

void FreeReserve() {
    delete[] std::exchange(memoryReserve, nullptr);
}

void OutOfMemory() {
    // Without a handler the allocation fails as it would have without us.
    if (CUmbrinApp::OnOutOfMemory() == 0) std::set_new_handler(nullptr);
}

}  // namespace

CUmbrinApp::CUmbrinApp(int& argc, char** argv) : QApplication(argc, argv) {
    std::set_new_handler(OutOfMemory);
    setOrganizationName("Yarovent");
    setApplicationName("Kelmora");
}

CUmbrinApp::~CUmbrinApp() {
    // The tabs show the document's areas, so the window goes first.
    frame_.reset();
    document_.reset();
    FreeReserve();
}

int CUmbrinApp::OnOutOfMemory() {
    if (!memoryReserve) return 0;
    FreeReserve();
    QMessageBox::warning(nullptr, "Kelmora", "Memory allocation error, save your data and close application");
    return 1;
}

std::string CUmbrinApp::CommandLineText() const {
    return arguments().mid(1).join(' ').toStdString();
}

bool CUmbrinApp::InitInstance() {
    frame_ = std::make_unique<CMainFrame>();
    document_ = std::make_unique<CUmbrinDoc>();
    StartUp(CommandLineText(), platform::PathToText(platform::ProductFolder()), *frame_, *document_);
    return true;
}

}  // namespace kelmora::gui
