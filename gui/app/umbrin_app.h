#pragma once

#include <QApplication>
#include <memory>

namespace kelmora::gui {

class CMainFrame;
class CUmbrinDoc;

/// The program: a reserve of memory for the first allocation that fails, the command line, the first document and
/// the main window.
class CUmbrinApp : public QApplication {
public:
    CUmbrinApp(int& argc, char** argv);
    ~CUmbrinApp() override;

    /// The start-up: the command line's engine options take effect first, then the first document connects the
    /// hardware, the window shows its tabs, and the command line's project is opened. False when there is no window.
    bool InitInstance();

    /// The command line, with the arguments joined by blanks.
    [[nodiscard]] std::string CommandLineText() const;

private:
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<CUmbrinDoc> document_;
};

}  // namespace kelmora::gui
