#pragma once

#include <QStringList>

namespace kelmora::gui {

/// The last few paths used, newest first, kept in the profile.
class RecentList {
public:
    RecentList(const QString& section, const QString& entry);

    [[nodiscard]] const QStringList& Paths() const { return paths_; }
    [[nodiscard]] QString MenuText(int index) const;

    void Add(const QString& path);
    void Remove(const QString& path);

private:
    void Store() const;

    QString keyPrefix_;
    QStringList paths_;
};

}  // namespace kelmora::gui
