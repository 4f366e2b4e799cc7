#pragma once

#include <QString>
#include <QWidget>

class QListWidget;
class QTextBrowser;

namespace kelmora::gui {

/// The user guide that ships beside the program, one page for each of its chapters.
class CHelpWindow : public QWidget {
    Q_OBJECT

public:
    /// The guide's file, beside the program.
    [[nodiscard]] static QString GuidePath();
    /// The chapter that tells how to find one's way in the guide and the program.
    static constexpr const char* kFindingYourWay = "Finding your way";

    explicit CHelpWindow(QWidget* parent = nullptr);

    /// Reads the guide again; false when it cannot be read.
    bool Load(const QString& path);
    /// False when the guide has no such chapter.
    bool ShowChapter(const QString& title);
    [[nodiscard]] QString CurrentChapter() const;

private:
    QListWidget* chapters_;
    QTextBrowser* page_;
    QStringList texts_;
};

/// The Index command: the guide at its list of chapters, or a message that names the missing file.
void ShowHelpIndex(QWidget* frame, const QString& guide = CHelpWindow::GuidePath());
/// The Using Help command: the guide at the chapter on finding one's way, or a message.
void ShowUsingHelp(QWidget* frame, const QString& guide = CHelpWindow::GuidePath());

}  // namespace kelmora::gui
