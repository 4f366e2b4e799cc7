#include "debug-interface/api/mendo_app.h"

#include "common/error_log.h"

namespace kelmora::mendo {

CMendoApp::CMendoApp() {
    ErrorLog().SetDumpFile(platform::ProductFolder() / "Error.log", true);
}

CMendoApp::~CMendoApp() {
    if (services.debuggee.target) setup.Close();
    services.debuggee.target.reset();
    mendoTrace("CWinApp::ExitInstance(): Leave function properly");
}

}  // namespace kelmora::mendo
