#include "gui/frame/recent_list.h"

#include <QFileInfo>
#include <QSettings>

#include "gui/views/command_id.h"

namespace kelmora::gui {

RecentList::RecentList(const QString& section, const QString& entry) : keyPrefix_(section + '/' + entry) {
    const QSettings profile;
    for (int number = 1; number <= kRecentCount; ++number) {
        const QString path = profile.value(keyPrefix_ + QString::number(number)).toString();
        if (!path.isEmpty()) paths_.append(path);
    }
}

QString RecentList::MenuText(int index) const {
    constexpr qsizetype kLongest = 30;
    QString shown = paths_[index];
    if (shown.size() > kLongest) {
        const QString name = QFileInfo(shown).fileName();
        const qsizetype room = kLongest - name.size() - 4;
        shown = room > 0 ? shown.left(room) + ".../" + name : name;
    }
    return '&' + QString::number(index + 1) + ' ' + shown.replace("&", "&&");
}

void RecentList::Add(const QString& path) {
    const QString full = QFileInfo(path).absoluteFilePath();
    paths_.removeAll(full);
    paths_.prepend(full);
    paths_ = paths_.mid(0, kRecentCount);
    Store();
}

void RecentList::Remove(const QString& path) {
    paths_.removeAll(QString(path));  // A copy: `path` may be one of the entries.
    Store();
}

void RecentList::Store() const {
    QSettings profile;
    for (int index = 0; index < kRecentCount; ++index) {
        const QString key = keyPrefix_ + QString::number(index + 1);
        if (index < paths_.size()) {
            profile.setValue(key, paths_[index]);
        } else {
            profile.remove(key);
        }
    }
}

}  // namespace kelmora::gui
