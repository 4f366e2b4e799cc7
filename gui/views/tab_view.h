#pragma once

#include <QWidget>
#include <cstdint>

#include "gui/views/command_target.h"
#include "gui/views/tab_host.h"

namespace kelmora::gui {

class CAreaContext;
class CAreaFileList;
class CStrategyBase;
class CUmbrinDoc;

/// What a tab is bound to. All of it outlives the tab.
struct TabBinding {
    TabHost& host;
    CUmbrinDoc& document;
    int key;
    CAreaContext& context;
    CAreaFileList& files;
};

/// A tab of the main window: one memory area, with the file commands and the device commands that all areas have.
class CTabView : public QWidget, public CommandTarget {
    Q_OBJECT

public:
    [[nodiscard]] CAreaContext& GetContext() const { return binding_.context; }
    [[nodiscard]] CAreaFileList& GetFiles() const { return binding_.files; }
    [[nodiscard]] int GetAreaKey() const { return binding_.key; }

    /// Whether the commands for all tabs include this one: in a project, only areas with a file take part.
    [[nodiscard]] bool CanRunOnAllTabs() const;

    /// Offers to reload the files that another program has changed.
    void CheckAreaFilesChanged();

    /// Shows the document's current state.
    virtual void OnUpdate() = 0;

    /// The text of the status bar's address pane.
    [[nodiscard]] virtual QString AddressText() const;

    /// The commands for the current tab work on its active sectors.
    [[nodiscard]] virtual bool HasSectors() const { return false; }

    /// The tab's own settings, in the section of its area.
    virtual bool LoadSettings(CStrategyBase* /*strategy*/) { return true; }
    virtual bool SaveSettings(CStrategyBase* /*strategy*/) { return true; }
    [[nodiscard]] virtual bool IsModified() const { return false; }

signals:
    /// The address text or the state of a command has changed.
    void StateChanged();

public:
    /// Where the file dialogs of one kind of tab were last used.
    struct Folders {
        QString open;
        QString saveAs;
    };

protected:
    CTabView(const TabBinding& binding, Folders& folders);

    [[nodiscard]] const TabBinding& Binding() const { return binding_; }

    /// An edit of the image. Refused, with a message, while the area has no image.
    bool SetByte(uint32_t address, uint8_t value);

    /// Called before the image is used, so that a value that is still being edited is part of it.
    virtual void EndInPlaceEdit() {}

    /// The context menu of the tabs. In a project with the secure flag every item is disabled, unless the tab
    /// locks itself in secure mode instead.
    void ShowContextMenu(const QPoint& screenPosition, bool lockedBySecureFlag = true);
    /// Loads files dropped on the tab, in their order.
    void LoadDroppedFiles(const QStringList& paths);

private:
    void OpenFile();
    void OpenRecentFile(int index);
    void SaveFile();
    void SaveFileAs();
    void Load(const std::string& path, bool clearFirst);
    [[nodiscard]] bool ClearBeforeLoading() const;

    TabBinding binding_;
    Folders& folders_;
    bool askingToReload_ = false;
};

}  // namespace kelmora::gui
