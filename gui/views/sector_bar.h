#pragma once

#include <QDockWidget>

class QListWidget;

namespace kelmora::gui {

/// The docking bar of a sector tab: one check box for each sector, in the order of the map.
class CFlashDlg : public QDockWidget {
    Q_OBJECT

public:
    explicit CFlashDlg(QWidget* parent = nullptr);

    void AddSector(const QString& name, bool active);
    [[nodiscard]] bool IsChecked(int sector) const;
    void SetChecked(int sector, bool active);

signals:
    void SectorToggled(int sector, bool active);

private:
    QListWidget* sectorList_;
};

}  // namespace kelmora::gui
