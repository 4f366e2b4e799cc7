/*
 * Connects the commands of device tabs to the area operations, with each class adding to the one
 * below it. A range command asks for its limits, while a current command takes the whole area or,
 * in a tab with sectors, each run of active sectors. Programming goes through the virtual
 * ProgramRange, which stacks erase, blank check, programming and verify and stops at the first
 * failure. The sector tab also owns a dock bar whose check marks are the live selection; the
 * settings object holds the last loaded or saved state to compare it with.
 */
#include "gui/views/device_views.h"

#include <QMainWindow>

#include "gui/model/document.h"
#include "gui/views/area_operations.h"
#include "gui/views/sector_bar.h"
#include "services/include/lumic60.h"

namespace kelmora::gui {
namespace {

using enum CommandId;

}  // namespace

CEpromVw::CEpromVw(const TabBinding& binding) : CDumpView(binding) {
    CAreaContext& context = GetContext();
    // The lambda makes a virtual call when the command runs, so a sector tab gets its own version
    // although the handler is registered here.
    On(CommandId::BlankCheckCurrent, [this] { BlankCheckCurrent(); });
    On(BlankCheckRange, [this] {
        if (const auto range = AskRange()) RunAreaBlankCheck(Binding().host, &GetContext(), range->first, range->last);
    });
    On(
        CommandId::ProgramRange,
        [this] {
            // No range means that nothing runs. The call is virtual, so a flash tab erases first
            // if its preference is set.
            if (const auto range = AskRange()) ProgramRange(range->first, range->last);
        },
        [&context] { return context.GetProgRange() != 0; });
}

bool CEpromVw::ProgramRange(uint32_t first, uint32_t last) {
    // If the blank check fails, the function returns before anything is programmed.
    if (Binding().document.Defaults().GetFlag(CDefaultSettings::kBlankCheckBeforeProgramming)
        && !RunAreaBlankCheck(Binding().host, &GetContext(), first, last)) {
        return false;
    }
    return RunAreaProgram(Binding().host, Binding().document, &GetContext(), first, last);
}

void CEpromVw::ProgramCurrent() {
    // Going through the virtual ProgramRange keeps the preparation steps of derived classes for
    // the whole area too.
    ProgramRange(kWholeAreaStart, kWholeAreaEnd);
}

void CEpromVw::BlankCheckCurrent() {
    RunAreaBlankCheck(Binding().host, &GetContext(), kWholeAreaStart, kWholeAreaEnd);
}

CFlashVw::CFlashVw(const TabBinding& binding) : CEpromVw(binding) {
    CUmbrinDoc& document = Binding().document;
    // A device that erases everything at once has Erase all tabs instead.
    On(
        CommandId::EraseCurrent, [this] { EraseCurrent(); }, [&document] { return !document.IsEraseAllAvailable(); });
    On(EraseRange, [this] {
        if (const auto range = AskRange()) RunAreaErase(Binding().host, &GetContext(), range->first, range->last);
    });
}

bool CFlashVw::ProgramRange(uint32_t first, uint32_t last) {
    // The erase has to come before the blank check in the base class, which would otherwise stop
    // on the contents that the erase is meant to remove. With all preferences set the order is
    // erase, blank check, program, verify.
    if (Binding().document.Defaults().GetFlag(CDefaultSettings::kEraseBeforeProgramming)
        && !RunAreaErase(Binding().host, &GetContext(), first, last)) {
        return false;
    }
    // The qualified name picks the base version; a plain call would come back to this function
    // without end.
    return CEpromVw::ProgramRange(first, last);
}

void CFlashVw::EraseWholeArea() {
    // This calls the operation directly and not EraseCurrent, which a sector tab narrows to its
    // active sectors.
    RunAreaErase(Binding().host, &GetContext(), kWholeAreaStart, kWholeAreaEnd);
}

void CFlashVw::EraseCurrent() {
    EraseWholeArea();
}

CSectorFlashVw::CSectorFlashVw(const TabBinding& binding)
    : CFlashVw(binding), sectorBar_(new CFlashDlg(&binding.host.Window())) {
    QMainWindow& window = Binding().host.Window();
    sectorBar_->setObjectName("Sectors " + QString::fromStdString(GetContext().GetName()));
    window.addDockWidget(Qt::RightDockWidgetArea, sectorBar_);
    window.resizeDocks({sectorBar_}, {140}, Qt::Horizontal);
    // The bar stays out of sight until showEvent brings it up together with its tab.
    sectorBar_->hide();
    On(
        ViewFlashSector, [this] { ToggleSectorBar(); }, {}, [this] { return sectorBar_->isVisible(); });
}

CSectorFlashVw::~CSectorFlashVw() {
    // The main window is the Qt parent of the bar, so without this the bar would stay there after
    // the tab is gone.
    delete sectorBar_;
}

void CSectorFlashVw::OnUpdate() {
    sectorBar_->setEnabled(!Binding().host.IsSecureMode());
    CFlashVw::OnUpdate();
}

bool CSectorFlashVw::LoadSettings(CStrategyBase* strategy) {
    std::vector<std::string> names;
    for (const CSingleMap& line : GetContext().GetMap()) names.push_back(line.name);
    // Each sector starts with the flag 1. Without an open project nothing is loaded over it, so
    // all sectors are active.
    sectorSettings_ = std::make_unique<CSectorSettings>(names, std::vector<int>(names.size(), 1));
    if (Binding().document.IsProjectOpen()) sectorSettings_->LoadFrom(strategy);
    for (size_t sector = 0; sector < names.size(); ++sector) {
        sectorBar_->AddSector(QString::fromStdString(names[sector]),
                              sectorSettings_->GetFlag(static_cast<int>(sector)));
    }
    return true;
}

bool CSectorFlashVw::SaveSettings(CStrategyBase* strategy) {
    if (!sectorSettings_ || !Binding().document.IsProjectOpen()) return true;
    const std::vector<bool> active = ActiveSectors();
    for (size_t sector = 0; sector < active.size(); ++sector) {
        // Copying the marks into the flags also makes IsModified report no change, since it
        // compares these two.
        sectorSettings_->SetFlag(static_cast<int>(sector), active[sector]);
    }
    return sectorSettings_->SaveTo(strategy);
}

bool CSectorFlashVw::IsModified() const {
    // The selection belongs to a project, so without one a changed mark never asks for saving.
    if (!sectorSettings_ || !Binding().document.IsProjectOpen()) return false;
    const std::vector<bool> active = ActiveSectors();
    for (size_t sector = 0; sector < active.size(); ++sector) {
        if (active[sector] != sectorSettings_->GetFlag(static_cast<int>(sector))) return true;
    }
    return false;
}

std::vector<bool> CSectorFlashVw::ActiveSectors() const {
    // Before LoadSettings the count is 0 and the result is empty, so the bar is not asked for
    // sectors it does not have.
    const int count = sectorSettings_ ? sectorSettings_->GetFlagCount() : 0;
    std::vector<bool> active;
    active.reserve(count);
    for (int sector = 0; sector < count; ++sector) active.push_back(sectorBar_->IsChecked(sector));
    return active;
}

void CSectorFlashVw::SetActiveSectors(const std::vector<bool>& active) {
    // The shorter list sets the limit: with five marks given and three sectors here, the last two
    // marks are dropped, and with fewer marks the remaining sectors keep theirs.
    for (size_t sector = 0; sector < active.size() && sector < ActiveSectors().size(); ++sector) {
        sectorBar_->SetChecked(static_cast<int>(sector), active[sector]);
    }
}

void CSectorFlashVw::OnActiveSectors(SectorAccess access,
                                     const std::function<bool(uint32_t first, uint32_t last)>& operation) {
    EndInPlaceEdit();
    std::vector<Sector> sectors;
    const std::vector<CSingleMap>& map = GetContext().GetMap();
    for (size_t sector = 0; sector < map.size(); ++sector) {
        sectors.push_back({map[sector].start, map[sector].end, sectorBar_->IsChecked(static_cast<int>(sector))});
    }
    const std::vector<SectorRun> runs = ActiveRuns(sectors, access);
    if (runs.empty()) {
        LDisplayWarning("Warning ! Nothing done because no sector are selected.");
        return;
    }
    for (const SectorRun& run : runs) {
        // Runs that were finished before the failure keep their effect; those after it are not
        // started.
        if (!operation(run.first, run.last)) return;
    }
}

void CSectorFlashVw::ReadCurrent() {
    OnActiveSectors(SectorAccess::Reading, [this](uint32_t first, uint32_t last) {
        return RunAreaRead(Binding().host, Binding().document, Binding().key, &GetContext(), first, last);
    });
}

void CSectorFlashVw::ProgramCurrent() {
    // The whole chain of ProgramRange runs for one run of sectors before the next begins, so each
    // run is erased, checked and verified on its own as the preferences ask.
    OnActiveSectors(SectorAccess::Writing, [this](uint32_t first, uint32_t last) { return ProgramRange(first, last); });
}

void CSectorFlashVw::VerifyCurrent() {
    OnActiveSectors(SectorAccess::Reading, [this](uint32_t first, uint32_t last) {
        return RunAreaVerify(Binding().host, &GetContext(), first, last);
    });
}

void CSectorFlashVw::BlankCheckCurrent() {
    OnActiveSectors(SectorAccess::Reading, [this](uint32_t first, uint32_t last) {
        return RunAreaBlankCheck(Binding().host, &GetContext(), first, last);
    });
}

void CSectorFlashVw::EraseCurrent() {
    OnActiveSectors(SectorAccess::Writing, [this](uint32_t first, uint32_t last) {
        return RunAreaErase(Binding().host, &GetContext(), first, last);
    });
}

void CSectorFlashVw::ToggleSectorBar() {
    // The state has to be noted before the change: a visible bar is about to be hidden by the
    // user, and showEvent must then leave it hidden.
    userHidBar_ = sectorBar_->isVisible();
    sectorBar_->setVisible(!userHidBar_);
}

void CSectorFlashVw::showEvent(QShowEvent* event) {
    CFlashVw::showEvent(event);
    // While the tabs are being built, show and hide events do not count as the user changing tabs,
    // so the bar is left alone.
    if (!userHidBar_ && !Binding().host.IsBuildingTabs() && !sectorBar_->isVisible() && !sectorBar_->isFloating()) {
        sectorBar_->show();
    }
}

void CSectorFlashVw::hideEvent(QHideEvent* event) {
    CFlashVw::hideEvent(event);
    // userHidBar_ stays false here, which is how showEvent knows that it may bring the bar back.
    if (!userHidBar_ && !Binding().host.IsBuildingTabs() && sectorBar_->isVisible()) sectorBar_->hide();
}

}  // namespace kelmora::gui
