#include "gui/model/production_cycle.h"

#include "gui/model/area_file_list.h"
#include "gui/model/option_byte.h"
#include "platform/text.h"
#include "services/messages.h"

namespace kelmora::gui {

CProductionCycle::CProductionCycle(CPrjSettings& settings, const CAreaSet& areas, Links links)
    : settings_(settings), areas_(areas), links_(std::move(links)) {}

bool CProductionCycle::WriteSerialNumber(bool report) {
    const auto fail = [report](const std::string& why) {
        if (report) ReportError("< The serial number cannot be written: %s", why.c_str());
        return false;
    };
    const uint32_t start = settings_.GetInt(CPrjSettings::kStartAddress);
    const uint32_t length = settings_.GetInt(CPrjSettings::kLength);
    if (length < 1 || length > 8) return fail(Format("its length %u is not from 1 to 8.", length));
    const uint32_t last = start + (length - 1);
    if (last < start) return fail(Format("[%X-...] runs past the last address.", start));
    const auto found = areas_.FindForRange(start, last);
    if (!found) return fail(Format("no area holds [%X-%X].", start, last));
    const int key = *found;
    CAreaContext* context = areas_.FindContext(key);
    const CAreaFileList* files = areas_.FindFiles(key);
    AreaImage* image = context ? context->GetImage() : nullptr;
    if (!image) return fail("its area has no image.");
    if (report) {
        // The number goes only where the cycle will program it.
        if (!files || files->GetCount() == 0) {
            return fail(Format("the %s area has no file, so it is not programmed.", context->GetName().c_str()));
        }
        if (links_.frame && !links_.frame->WillProgram(key, start, last)) {
            return fail(Format("[%X-%X] of the %s area is not programmed.", start, last, context->GetName().c_str()));
        }
    }

    const uint64_t value =
        (uint64_t{settings_.GetInt(CPrjSettings::kHighBase)} << 32) | settings_.GetInt(CPrjSettings::kLowBase);
    const bool littleEndian = settings_.GetInt(CPrjSettings::kLittleEndian) == 1;
    for (uint32_t i = 0; i < length; ++i) {
        const uint32_t byte = littleEndian ? i : length - 1 - i;
        image->Write(start + i, static_cast<uint8_t>(value >> (8 * byte)));
    }
    links_.imageChanged();
    return true;
}

void CProductionCycle::AdvanceSerialNumber() {
    const uint64_t value =
        ((uint64_t{settings_.GetInt(CPrjSettings::kHighBase)} << 32) | settings_.GetInt(CPrjSettings::kLowBase))
        + settings_.GetInt(CPrjSettings::kStep);
    settings_.SetInt(CPrjSettings::kLowBase, static_cast<uint32_t>(value));
    settings_.SetInt(CPrjSettings::kHighBase, static_cast<uint32_t>(value >> 32));
}

void CProductionCycle::UnlockProtection() {
    for (const auto& [key, area] : areas_.Entries()) {
        auto* context = dynamic_cast<COptionContext*>(area->GetContext());
        if (!context) continue;
        // Inside the bracket no command can reach the image while it holds the unprotected bytes.
        RunInBracket(links_.frame, false, [context] {
            ReportMessage("Begin unlocking protection :");
            std::vector<uint8_t> saved;
            for (const CNameByte& entry : context->GetNameBytes()) saved.push_back(entry.byte->GetCurrentValue());
            context->FillBlank();
            context->Program(kWholeAreaStart, kWholeAreaEnd);
            ReportMessage("End unlocking protection");
            for (size_t i = 0; i < saved.size(); ++i) context->GetNameBytes()[i].byte->Write(saved[i]);
            context->SetState(false, false, false);
        });
    }
}

void CProductionCycle::Run(bool projectOpen, const std::function<void()>& programAllTabs) {
    const bool serial = projectOpen && settings_.GetInt(CPrjSettings::kEnableSerial) != 0;
    const bool prompt = projectOpen && settings_.GetFlag(CPrjSettings::kPromptForNewCycle);
    const bool unlock = projectOpen && settings_.GetFlag(CPrjSettings::kUnlockBeforeCycle);
    // In a project only the areas with a file are programmed. When there is none, the cycle programs nothing and
    // says so, and a number that could not be written matters to no device.
    const bool anyTabRuns = areas_.AnyFiles();
    for (;;) {
        if (serial) {
            const bool written = WriteSerialNumber(anyTabRuns);
            links_.statusChanged();
            if (!written && anyTabRuns) {
                ReportError("< Operation aborted.");
                return;
            }
        }
        if (unlock) UnlockProtection();
        programAllTabs();
        if (serial && !(links_.frame && links_.frame->IsAborted())) {
            AdvanceSerialNumber();
            links_.statusChanged();
        }
        if (!prompt || !links_.user
            || links_.user->Ask("Start a new cycle ?", DocumentUser::Question::YesNo) != DocumentUser::Answer::Yes) {
            return;
        }
    }
}

}  // namespace kelmora::gui
