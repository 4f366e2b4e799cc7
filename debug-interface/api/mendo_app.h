#pragma once

#include "debug-interface/api/features.h"
#include "debug-interface/api/status_poll.h"
#include "debug-interface/commands/command_actions.h"

namespace kelmora::mendo {

/// All that the library holds, from its load to its unload.
class CMendoApp {
public:
    CMendoApp();
    ~CMendoApp();
    CMendoApp(const CMendoApp&) = delete;
    CMendoApp& operator=(const CMendoApp&) = delete;

    Services services;
    SessionSetup setup{services};
    StatusPoll status{services, setup};
    Features features{services.debuggee.chip};
    CommandActions commands{services};
};

}  // namespace kelmora::mendo
