#pragma once

#include "gui/dialogs/address_fields.h"
#include "gui/dialogs/search_dialog.h"
#include "gui/views/dump_source.h"
#include "gui/views/tab_view.h"

namespace kelmora::gui {

class DumpEditor;

/// A tab that shows its area as a hex dump, with editing, copying, going to, searching and filling, and reading,
/// programming and verifying the tab or a range.
class CDumpView : public CTabView, public DumpSource, public SearchTarget {
    Q_OBJECT

public:
    explicit CDumpView(const TabBinding& binding);

    void OnUpdate() override;
    [[nodiscard]] QString AddressText() const override;

    [[nodiscard]] DumpEditor& Editor() const { return *editor_; }

    /// Writes the pattern over the range, again and again from its first address; gaps of the map are written too.
    void FillRange(const ValidAddresses::Range& range, std::span<const uint8_t> pattern);

    // DumpSource and SearchTarget.
    [[nodiscard]] uint32_t GetFirstAddress() const override;
    [[nodiscard]] uint32_t GetLastAddress() const override;
    [[nodiscard]] bool IsValidRange(uint32_t first, uint32_t last) const override;
    [[nodiscard]] bool IsProtectedInRange(uint32_t first, uint32_t last) const override;
    [[nodiscard]] uint8_t GetByte(uint32_t address) const override;
    /// Typing: refused in secure mode.
    bool SetByte(uint32_t address, uint8_t value) override;
    [[nodiscard]] uint32_t CaretAddress() const override;
    [[nodiscard]] std::optional<uint32_t> Search(std::span<const uint8_t> pattern, uint32_t from) const override;
    void ShowMatch(uint32_t address) override;

protected:
    /// The device operations on the current tab; the sector tabs work on their active sectors instead.
    virtual void ReadCurrent();
    virtual void ProgramCurrent();
    virtual void VerifyCurrent();

    /// The range dialog; nothing when it is cancelled.
    [[nodiscard]] std::optional<ValidAddresses::Range> AskRange();
    [[nodiscard]] ValidAddresses Valid() const;

    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CopyAll();
    void GoTo();
    void Fill();

    DumpEditor* editor_;
};

}  // namespace kelmora::gui
