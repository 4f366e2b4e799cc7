#pragma once

#include "debug-interface/services/breakpoints.h"
#include "debug-interface/services/direct_breakpoints.h"
#include "debug-interface/services/memory_access.h"
#include "debug-interface/services/option_session.h"
#include "debug-interface/services/registers.h"
#include "debug-interface/services/spy.h"

namespace kelmora::mendo {

/// All services, wired together. Each uses only those above it.
struct Services {
    DebuggerCallbacks callbacks;
    Debuggee debuggee;
    Spy spy{debuggee};
    Registers registers{debuggee};

    MappedMemory mappedMemory{debuggee, callbacks};
    cDebugVectors vectors{debuggee, mappedMemory};
    cMemoryAccess memory{debuggee, mappedMemory, vectors};
    WriteProtection protection{debuggee, mappedMemory};

    CellSettings cellSettings{debuggee};
    Breakpoints breakpoints{debuggee, cellSettings};
    DirectBreakpoints directBreakpoints{debuggee, cellSettings, callbacks};

    cTmu tmu{debuggee};
    cDmOptionSet dmOptions{debuggee};
    RunControl run{debuggee, cellSettings, protection, tmu, dmOptions};
    ChipOptions chipOptions{debuggee, mappedMemory, vectors, tmu, run};
    OptionSession optionSession{debuggee, chipOptions, dmOptions, tmu, run};
};

}  // namespace kelmora::mendo
