/*
 * Shows a Markdown guide in a single window, split into chapters that are picked from a list. Each
 * help command loads the file again, selects a chapter and only then raises the window; when the
 * guide cannot be read, a message appears instead. A chapter's list row and its index in texts_
 * are the same number, and selecting a row is what puts its text on the page.
 */
#include "gui/dialogs/help_window.h"

#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QSplitter>
#include <QTextBrowser>

#include "platform/paths.h"

namespace kelmora::gui {
namespace {

constexpr char kGuideFile[] = "user-guide.md";

/// The one help window of the program, shown again by each command.
QPointer<CHelpWindow> helpWindow;

CHelpWindow* OpenGuide(QWidget* frame, const QString& guide) {
    // The window deletes itself on close, which sets the QPointer to null, so the next command
    // creates a new one. `frame` matters only then, as the parent.
    if (!helpWindow) helpWindow = new CHelpWindow(frame);
    if (!helpWindow->Load(guide)) return nullptr;
    return helpWindow;
}

void Raise(CHelpWindow* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

QString CHelpWindow::GuidePath() {
    return QString::fromStdString(platform::PathToText(platform::ProductFolder() / kGuideFile));
}

CHelpWindow::CHelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), chapters_(new QListWidget), page_(new QTextBrowser) {
    setWindowTitle("Kelmora Help");
    setAttribute(Qt::WA_DeleteOnClose);
    page_->setOpenExternalLinks(false);
    // The browser does not follow links itself but still emits anchorClicked, which is turned into
    // a chapter.
    page_->setOpenLinks(false);
    // A link to another chapter of the guide is written as its title, "#Chapter title".
    connect(page_, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { ShowChapter(QUrl::fromPercentEncoding(link.fragment().toUtf8())); });
    connect(chapters_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < texts_.size()) page_->setMarkdown(texts_[row]);
    });
    auto* splitter = new QSplitter;
    splitter->addWidget(chapters_);
    splitter->addWidget(page_);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    const int em = fontMetrics().averageCharWidth();
    chapters_->setMinimumWidth(24 * em);
    resize(130 * em, 40 * fontMetrics().height());
}

bool CHelpWindow::Load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    const QString guide = QString::fromUtf8(file.readAll());
    // Remembered by title and not by row, since the file may have changed since the last load.
    const QString shown = CurrentChapter();
    texts_.clear();
    chapters_->clear();
    // The title and its introduction come first; each "## " heading starts a chapter.
    for (const QString& line : guide.split('\n')) {
        // The first line opens an entry even without a heading, so texts_.back() is valid below.
        // The text is appended before its row, so a selected row finds its chapter.
        if (line.startsWith("## ") || texts_.isEmpty()) {
            texts_.append(QString());
            chapters_->addItem(line.startsWith("## ") ? line.mid(3).trimmed() : QString("Contents"));
        }
        // Each chapter is a page of its own, so its heading moves up a level: "## Ports" becomes
        // "# Ports".
        texts_.back() += (line.startsWith("## ") ? "# " + line.mid(3) : line) + '\n';
    }
    if (texts_.isEmpty()) return false;
    if (!ShowChapter(shown)) chapters_->setCurrentRow(0);
    return true;
}

bool CHelpWindow::ShowChapter(const QString& title) {
    // MatchFixedString compares the whole title and ignores case; of equal titles the first is
    // shown.
    const auto found = chapters_->findItems(title, Qt::MatchFixedString);
    if (title.isEmpty() || found.isEmpty()) return false;
    chapters_->setCurrentItem(found.front());
    return true;
}

QString CHelpWindow::CurrentChapter() const {
    const QListWidgetItem* item = chapters_->currentItem();
    return item ? item->text() : QString();
}

void ShowHelpIndex(QWidget* frame, const QString& guide) {
    CHelpWindow* window = OpenGuide(frame, guide);
    if (!window) {
        QMessageBox::information(frame, QString(), "Help file not found:" + guide);
        return;
    }
    // If the guide opens directly with a "## " heading there is no Contents entry added by Load,
    // and the selection it made may stay.
    window->ShowChapter("Contents");
    Raise(window);
}

void ShowUsingHelp(QWidget* frame, const QString& guide) {
    CHelpWindow* window = OpenGuide(frame, guide);
    if (!window || !window->ShowChapter(CHelpWindow::kFindingYourWay)) {
        QMessageBox::information(frame, QString(), "Help file on 'Using Help' not found!");
        return;
    }
    Raise(window);
}

}  // namespace kelmora::gui
