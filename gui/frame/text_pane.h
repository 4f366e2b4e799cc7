#pragma once

#include <QDockWidget>
#include <QPlainTextEdit>
#include <QTextDocumentFragment>
#include <QTimer>
#include <optional>

#include "gui/views/command_target.h"

namespace kelmora::gui {

enum class TextStyle { Plain, Title, Warning, Error };

/// A read-only text that drops whole lines from its top to stay below a size limit, and keeps its end in view.
class COutputEditWnd : public QPlainTextEdit {
public:
    static constexpr int kLimit = 64 * 1024;

    COutputEditWnd();

    void AppendText(QString text, TextStyle style = TextStyle::Plain);
    [[nodiscard]] int Length() const { return document()->characterCount() - 1; }

    /// The user's edits. The last one can be undone; appended text never can.
    void DeleteSelection();
    void UndoDeletion();

    [[nodiscard]] QSize sizeHint() const override { return {fontMetrics().horizontalAdvance('0') * 34, 190}; }

protected:
    bool event(QEvent* event) override;

private:
    void DropFromTop(int count);

    struct Deletion {
        int position;
        QTextDocumentFragment text;
    };
    std::optional<Deletion> deletion_;
};

class TextPane : public QDockWidget, public CommandTarget {
public:
    [[nodiscard]] COutputEditWnd& Text() const { return *text_; }

protected:
    struct MenuItem {
        CommandId id{};
        const char* text = nullptr;  ///< None for a separator.
    };
    TextPane(const QString& title, const QFont& font, const std::vector<MenuItem>& menu);

private:
    COutputEditWnd* text_ = new COutputEditWnd;
};

class COutputWnd : public TextPane {
public:
    explicit COutputWnd(const QFont& font);
};

class CDeviceStatusWnd : public TextPane {
public:
    explicit CDeviceStatusWnd(const QFont& font);

    /// `write` appends the whole report to an empty text.
    void SetReport(std::function<void(COutputEditWnd&)> write) { write_ = std::move(write); }

    /// Rebuilds the report once the running handler has returned.
    void PostRefresh() { refresh_.start(); }

private:
    void Rebuild();

    std::function<void(COutputEditWnd&)> write_;
    QTimer refresh_;
};

}  // namespace kelmora::gui
