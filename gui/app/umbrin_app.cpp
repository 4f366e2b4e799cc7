#include "gui/app/umbrin_app.h"

#include "gui/frame/icons.h"
#include "gui/frame/main_frame.h"
#include "gui/frame/memory_reserve.h"
#include "gui/frame/start_up.h"
#include "gui/model/document.h"
#include "platform/paths.h"

namespace kelmora::gui {

CUmbrinApp::CUmbrinApp(int& argc, char** argv) : QApplication(argc, argv) {
    memory_reserve::Install();
    setOrganizationName("Yarovent");
    setApplicationName("Kelmora");
    setWindowIcon(ProgramIcon());
}

CUmbrinApp::~CUmbrinApp() {
    // The tabs show the document's areas, so the window goes first.
    frame_.reset();
    document_.reset();
    memory_reserve::Release();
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
