#include <utility>

#include "plugin-jtagswd/entries/block_reader.h"
#include "plugin-jtagswd/entries/operations.h"
#include "plugin-jtagswd/entries/option_view.h"

namespace kelmora::jtagswd {
namespace {

/// What reading and verifying share: getting each byte from the chip.
class FetchingWalk : public Walk {
protected:
    struct Words {
        const char* activity;
        const char* verb;
    };

    FetchingWalk(Target& target, uint8_t memType, std::optional<OptionView> view, Words words)
        : target_(target), memType_(memType), view_(std::move(view)), blocks_(target), words_(words) {}

    /// False, with the reason shown, when the walk has to stop.
    bool Fetch(uint32_t address, uint32_t last, uint8_t& byte) {
        const bool option = memType_ == MEM_TYPE_OPB;
        const ReadStatus status = option ? ReadOption(address, byte) : blocks_.Read(address, last, byte);
        if (!Pump()) return false;
        if (status == ReadStatus::Ok) return true;
        if (status == ReadStatus::ComplementMismatch) {
            return ReportError("Error on Option Bytes (complementary bytes). Reprogram Option Bytes of device");
        }
        return option ? ReportError("Error while %s Option Byte", words_.verb)
                      : ReportError("Error while %s address 0x%X", words_.verb, address);
    }

    [[nodiscard]] bool Pump() const { return PumpMessages(words_.activity); }
    [[nodiscard]] bool IsOutsideView(uint32_t address) const {
        return memType_ == MEM_TYPE_OPB && view_ && !view_->Shows(address);
    }

    Target& target_;
    uint8_t memType_;

private:
    ReadStatus ReadOption(uint32_t address, uint8_t& byte) {
        if (view_ && view_->Shows(address)) {
            return view_->Read(target_, address, byte) ? ReadStatus::Ok : ReadStatus::Failed;
        }
        uint8_t value = 0;
        const ReadStatus status = target_.ReadData(address, {&value, 1});
        if (status != ReadStatus::Failed) byte = value;
        return status;
    }

    std::optional<OptionView> view_;
    BlockReader blocks_;
    Words words_;
};

class Reading final : public FetchingWalk {
public:
    Reading(Target& target, uint8_t memType)
        : FetchingWalk(target, memType, OptionView::ForReading(target), {"Reading", "reading"}) {}

private:
    bool Visit(uint32_t address, uint32_t last, uint8_t& byte) override {
        return IsOutsideView(address) ? Pump() : Fetch(address, last, byte);
    }
};

class Verifying final : public FetchingWalk {
public:
    Verifying(Target& target, uint8_t memType)
        : FetchingWalk(target, memType, OptionView::ForVerifying(target), {"Verifying", "verifying"}) {}

private:
    bool Visit(uint32_t address, uint32_t last, uint8_t& expected) override {
        uint8_t actual = 0;
        if (!Fetch(address, last, actual)) return false;
        if (actual == expected) return true;
        return memType_ == MEM_TYPE_OPB ? ReportError("Verify failed on Option Byte")
                                        : ReportError("Verify failed at address 0x%X%s", address, Advice());
    }

    [[nodiscard]] const char* Advice() const {
        if (memType_ == MEM_TYPE_EPROM) {
            return ".\nThis memory area is only One Time Programming and last bytes are used for Write Protection";
        }
        // These chips program over old data without complaint.
        if (memType_ != MEM_TYPE_FLASH || !FamilyOf(target_.device.chip).overwritesSilently) return "";
        return target_.protection.writeProtected
            ? ".\nCheck that the device is erased and Check Sector Write Protection Option bytes values"
            : ".\nCheck that the device is erased before programming";
    }
};

bool RefuseLevel2(const char* reason) {
    ReportWarning("%s Operation aborted.", reason);
    ReportWarning("The device has been programmed with Protection Level 2, no more communication is possible.");
    return false;
}

bool MayVerify(Session& session) {
    const Target& target = session.target;
    const Level2Verify rule = FamilyOf(target.device.chip).level2Verify;
    const ProtectionState& state = target.protection;
    const bool level2 = target.requests.chipProtection;

    if (level2 && rule == Level2Verify::Never) {
        return RefuseLevel2("Can't verify the CHIP PROTECTION option programming.");
    }
    if (!session.InitDevice()) return false;
    if (level2 && rule == Level2Verify::WhileOpen && (state.readProtected || state.pcropActive)) {
        return RefuseLevel2("Device has RDP level1 or PcRop enabled: Can't verify the CHIP PROTECTION.");
    }
    return session.romDeviceMode || !state.readProtected || target.requests.readProtection || RefuseProtectedDevice();
}

bool ResetAndRun(Target& target) {
    if (!target.ResetDevice()) return ReportError("Problem while trying to Reset device. Apply a Power On Reset");
    if (target.protection.readProtected || target.requests.Any()) return true;

    const RunStatus status = target.RunAfterVerify();
    if (status == RunStatus::Running) ReportWarning("==> Reset done, device Running...");
    return status != RunStatus::Failed || ReportError("Problem while trying to Run core of device.");
}

}  // namespace

std::unique_ptr<Walk> BeginReading(Session& session, uint8_t memType) {
    session.target.requests = {};
    if (!session.AllowsAccessTo(memType) || !session.InitForReading()) return nullptr;
    return std::make_unique<Reading>(session.target, memType);
}

std::unique_ptr<Walk> BeginVerifying(Session& session, uint8_t memType) {
    // Only the verify of the option bytes belongs to the programming that has requested protection.
    if (session.romDeviceMode || memType != MEM_TYPE_OPB) session.target.requests = {};
    if (!session.AllowsAccessTo(memType) || !MayVerify(session)) return nullptr;
    return std::make_unique<Verifying>(session.target, memType);
}

bool ReleaseDevice(Session& session) {
    Target& target = session.target;
    bool released = true;
    if (!session.HasWrongDevice() && target.IsReady()) {
        released = ResetAndRun(target);
        target.CloseTool();
    }
    target.requests = {};
    return released;
}

}  // namespace kelmora::jtagswd
