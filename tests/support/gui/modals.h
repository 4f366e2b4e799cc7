#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace kelmora::test {

/// Works through the modal windows as they open, as the user at the keyboard would. Each queued step serves the next
/// dialog, or with a type, the next window of that type, message boxes included; a message box that no step is for is
/// answered `answer` (or OK). The texts of all boxes are kept. A dialog that no step is for waits for the test's own
/// code, or with `strict`, fails the test and is rejected.
class Modals {
public:
    using Step = std::function<void(QWidget& dialog)>;

    Modals();
    ~Modals();
    Modals(const Modals&) = delete;
    Modals& operator=(const Modals&) = delete;

    /// The next dialog that is no message box.
    void Then(Step step);
    /// The next modal window, which must be a `Window`.
    template <typename Window>
    void Then(std::function<void(Window&)> act) {
        Queue([](QWidget& window) { return qobject_cast<Window*>(&window) != nullptr; },
              [act = std::move(act)](QWidget& window) { act(*qobject_cast<Window*>(&window)); });
    }

    [[nodiscard]] bool Pending() const { return !steps_.empty(); }
    std::vector<std::string> TakeBoxes() { return std::exchange(boxes_, {}); }

    QMessageBox::StandardButton answer = QMessageBox::Yes;
    bool strict = false;
    /// Looks at each message box that no step is for, before it is answered.
    std::function<void(QMessageBox& box)> inspect;

private:
    struct Queued {
        std::function<bool(QWidget&)> fits;
        Step step;
    };

    void Queue(std::function<bool(QWidget&)> fits, Step step);
    void Serve();

    QTimer timer_;
    std::deque<Queued> steps_;
    std::vector<std::string> boxes_;
    QPointer<QWidget> served_;
};

}  // namespace kelmora::test
