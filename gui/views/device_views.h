#pragma once

#include <memory>

#include "gui/views/dump_view.h"
#include "gui/views/sector_runs.h"

namespace kelmora::gui {

class CFlashDlg;
class CSectorSettings;

/// A programmable area: it can be blank checked, and is blank checked before programming when the preferences ask.
class CEpromVw : public CDumpView {
    Q_OBJECT

public:
    explicit CEpromVw(const TabBinding& binding);

    /// Programs a range, after the checks that the preferences ask for.
    virtual bool ProgramRange(uint32_t first, uint32_t last);

protected:
    void ProgramCurrent() override;
    virtual void BlankCheckCurrent();
};

/// An erasable area: it can be erased, and is erased before programming when the preferences ask.
class CFlashVw : public CEpromVw {
    Q_OBJECT

public:
    explicit CFlashVw(const TabBinding& binding);

    bool ProgramRange(uint32_t first, uint32_t last) override;
    /// The frame's Erase all tabs: the whole area, whatever the sector selection.
    void EraseWholeArea();

protected:
    virtual void EraseCurrent();
};

/// A flash of sectors: the operations on the current tab work on the sectors that the sector bar leaves active, and
/// a project keeps that selection.
class CSectorFlashVw : public CFlashVw {
    Q_OBJECT

public:
    explicit CSectorFlashVw(const TabBinding& binding);
    ~CSectorFlashVw() override;

    void OnUpdate() override;
    [[nodiscard]] bool HasSectors() const override { return true; }
    bool LoadSettings(CStrategyBase* strategy) override;
    bool SaveSettings(CStrategyBase* strategy) override;
    [[nodiscard]] bool IsModified() const override;

    [[nodiscard]] CFlashDlg& SectorBar() const { return *sectorBar_; }
    [[nodiscard]] std::vector<bool> ActiveSectors() const;
    /// Checks the sectors as given; used to keep a selection over a change of configuration.
    void SetActiveSectors(const std::vector<bool>& active);

protected:
    void ReadCurrent() override;
    void ProgramCurrent() override;
    void VerifyCurrent() override;
    void BlankCheckCurrent() override;
    void EraseCurrent() override;

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    /// Runs the operation over the active sectors; the first failure ends it.
    void OnActiveSectors(SectorAccess access, const std::function<bool(uint32_t first, uint32_t last)>& operation);
    void ToggleSectorBar();

    CFlashDlg* sectorBar_;
    bool userHidBar_ = false;
    std::unique_ptr<CSectorSettings> sectorSettings_;
};

}  // namespace kelmora::gui
