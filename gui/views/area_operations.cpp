/*
 * Runs the operations of a tab on one area and reports their outcome to the host. Each function
 * first turns away a missing or unsuitable context, then runs its step between BeginOperation and
 * EndOperation, and after that marks the run as done or aborted. Reading has its own copy of this
 * sequence because its messages come between the end of the bracket and the mark. Loading, saving
 * and reading also refresh the host afterwards, whether they worked or not.
 */
#include "gui/views/area_operations.h"

#include <functional>

#include "gui/model/document.h"
#include "gui/views/tab_host.h"
#include "platform/text.h"
#include "services/include/lumic60.h"

namespace kelmora::gui {
namespace {

bool IsWholeArea(uint32_t start, uint32_t end) {
    return start == kWholeAreaStart && end == kWholeAreaEnd;
}

/// Runs one step in a bracket and marks the run with its outcome.
bool Bracketed(TabHost& host, bool green, const std::function<bool()>& step) {
    host.BeginOperation(green);
    const bool done = step();
    // The bracket closes on success and on failure alike, before the outcome is marked.
    host.EndOperation();
    if (done) {
        host.SetWorkDone();
    } else {
        host.SetAborted();
    }
    return done;
}

bool Refuse(TabHost& host) {
    // No bracket has been opened at this point, so there is none to close.
    host.SetAborted();
    return false;
}

}  // namespace

bool RunAreaRead(TabHost& host, CUmbrinDoc& document, int key, CAreaContext* context, uint32_t start, uint32_t end) {
    if (!context) return Refuse(host);
    const std::string& name = context->GetName();
    LDisplayMessage(IsWholeArea(start, end)
                        ? Format("> Reading  %s area...", name.c_str()).c_str()
                        : Format("> Reading section [%X-%X] of  %s area...", start, end, name.c_str()).c_str());
    host.BeginOperation(true);
    const bool done = document.ReadAreaByKey(key, start, end);
    host.EndOperation();
    if (done) {
        const auto sums = context->Checksum();
        // The read itself has worked, so a checksum that cannot be had is shown as 0 and does not
        // fail the run.
        const int imageSum = sums ? sums->image : 0;
        // The step through uint32_t keeps a negative sum to eight digits: -1 prints as FFFFFFFF
        // even where long has 64 bits.
        LDisplayMessage(Format("< %s reading completed -- [Device Checksum %lX]", name.c_str(),
                               static_cast<unsigned long>(static_cast<uint32_t>(imageSum)))
                            .c_str());
        host.SetWorkDone();
    } else {
        LDisplayError(Format("< %s reading failed.", name.c_str()).c_str());
        host.SetAborted();
    }
    host.UpdateAllViews();
    host.RefreshDeviceStatus();
    return done;
}

bool RunAreaProgram(TabHost& host, CUmbrinDoc& document, CAreaContext* context, uint32_t start, uint32_t end) {
    if (!context) return Refuse(host);
    // The preference is fetched before programming starts, so the run follows the setting it began
    // with.
    const bool verify = document.Defaults().GetFlag(CDefaultSettings::kVerifyAfterProgramming);
    const bool programmed = Bracketed(host, false, [&] { return context->Program(start, end); });
    // After a failed programming there is no verify, and the aborted mark stands. Otherwise the
    // result is that of the verify.
    if (!programmed || !verify) return programmed;
    return RunAreaVerify(host, context, start, end);
}

bool RunAreaVerify(TabHost& host, CAreaContext* context, uint32_t start, uint32_t end) {
    if (!context) return Refuse(host);
    return Bracketed(host, true, [&] { return context->Verify(start, end); });
}

bool RunAreaBlankCheck(TabHost& host, CAreaContext* context, uint32_t start, uint32_t end) {
    // The cast gives null for a missing context as well as for an area of another kind, so one
    // test covers both.
    auto* eprom = dynamic_cast<CEpromContext*>(context);
    if (!eprom) return Refuse(host);
    return Bracketed(host, true, [&] { return eprom->BlankCheck(start, end); });
}

bool RunAreaErase(TabHost& host, CAreaContext* context, uint32_t start, uint32_t end) {
    auto* flash = dynamic_cast<CFlashContext*>(context);
    if (!flash) return Refuse(host);
    return Bracketed(host, true, [&] { return flash->Erase(start, end); });
}

bool RunAreaLoad(TabHost& host, CUmbrinDoc& document, int key, CAreaContext* context, const std::string& path,
                 bool clearFirst) {
    RememberFileFilter(path);
    if (!context) return Refuse(host);
    const bool loaded = Bracketed(host, true, [&] { return document.LoadFileIntoArea(key, path, clearFirst); });
    // Only a file that did load enters the recent list.
    if (loaded) host.AddRecentFile(path);
    host.UpdateAllViews();
    host.RefreshDeviceStatus();
    return loaded;
}

bool RunAreaSave(TabHost& host, CAreaContext* context, CAreaFileList* files, const std::string& path) {
    RememberFileFilter(path);
    if (!context || !files) return Refuse(host);
    const bool saved = Bracketed(host, true, [&] { return context->SaveFile(path); });
    files->RefreshTime(path);
    host.RefreshDeviceStatus();
    return saved;
}

}  // namespace kelmora::gui
