#pragma once

#include <QWidget>
#include <string>

#include "gui/model/area_file_list.h"

class QTreeWidget;

namespace kelmora::gui {

/// The program files of one area, with what the disk says of each, to add and remove before the project takes them.
class CTabFilePageDlg : public QWidget {
    Q_OBJECT

public:
    /// Works on a copy of `files`.
    CTabFilePageDlg(const std::string& areaTitle, int areaKey, const CAreaFileList& files, QWidget* parent = nullptr);

    [[nodiscard]] const std::string& Title() const { return areaTitle_; }
    [[nodiscard]] int AreaKey() const { return areaKey_; }
    [[nodiscard]] const CAreaFileList& Files() const { return fileList_; }

    /// Shows the list again, last file first.
    void FillFileList();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void LayOutColumns();
    void Add();
    void RemoveSelected();

    std::string areaTitle_;
    int areaKey_;
    CAreaFileList fileList_;
    QTreeWidget* fileView_;
};

}  // namespace kelmora::gui
