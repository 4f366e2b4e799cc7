// Project files, as the program opens them: the settings, the hardware configuration and each area's program files.
// The device is a small one behind a plug-in that does nothing. A project that opened and was saved opens again.

#include "gui/model/document.h"
#include "platform/text.h"
#include "services/include/gostra60.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/scratch.h"

namespace {

using namespace kelmora;

/// The main window, as far as the document needs one: tabs are the areas, and nothing else is shown.
class Frame : public gui::DocumentFrame {
public:
    explicit Frame(gui::CUmbrinDoc& document) : document_(document) {}

    void BeginOperation(bool /*green*/) override {}
    void EndOperation() override {}
    [[nodiscard]] bool IsAborted() const override { return false; }
    [[nodiscard]] bool IsBuildingTabs() const override { return false; }
    void ClearTabs() override { built_ = false; }
    void BuildTabs() override {
        if (built_) return;
        built_ = true;
        static_cast<void>(document_.BuildAreas());
        document_.PushProtectionsToAreas();
    }
    [[nodiscard]] bool AnyTabModified() const override { return false; }
    void SaveTabSettings() override {}
    [[nodiscard]] bool WillProgram(int /*key*/, uint32_t /*first*/, uint32_t /*last*/) const override { return true; }

private:
    gui::CUmbrinDoc& document_;
    bool built_ = false;
};

struct Setting {
    Setting() {
        fuzz::SilenceMessages();
        folder.Write("TOOLS.CNF",
                     "TOOLS {\nPROGRAMER {\nTool {\nPort = USB\nPROTOCOLLIST {\nWire {\n"
                     "Brenk = " KELMORA_IDLE_PLUGIN "\n}\n}\n}\n}\n}\n");
        folder.Write("DBCFILE.CNF",
                     "DEVICE {\nChip {\nTessik {\nTab {\n"
                     "FLASH {\nClassType = CSectorFlashVw\nMemType = FLASH\nBlankValue = 0xFF\nMap {\n"
                     "[0x0000-0x03FF]:Page 0\n[0x0400-0x07FF]:Page 1\n}\n}\n"
                     "EEPROM {\nClassType = CDumpView\nMemType = EEPROM\nBlankValue = 0x00\nMap {\n"
                     "[0x4000-0x40FF]:Data\n}\n}\n}\n}\n}\n}\n");
        folder.Write("a.hex", ":020010000102EB\n:00000001FF\n");
        CSetWorkingDir(platform::PathToText(folder.Folder()).c_str());
        // A project's files are named from the current folder. Give the fuzzer absolute folders of its own.
        std::filesystem::current_path(folder.Folder());
        document.SetFrame(&frame);
    }

    const test::ScratchHome home;
    const test::ScratchFolder folder;
    gui::CUmbrinDoc document;
    Frame frame{document};
};

// A project names files to read and a log to write; the fuzzer's stay in the current folder.
bool StaysHere(std::string_view text) {
    return text.find_first_of("/\\") == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setting setting;
    const std::string_view text = fuzz::Text(data, size);
    if (!StaysHere(text)) return 0;

    gui::CUmbrinDoc& document = setting.document;
    const std::string path = setting.folder.Write("project.kmj", text);
    if (document.OpenProject(path)) {
        const std::string saved = platform::PathToText(setting.folder / "saved.kmj");
        if (document.OnSaveDocument(saved)) {
            document.OnProjectClose();
            if (!document.OpenProject(saved)) fuzz::Broken("a project that was saved opens again");
        }
        document.OnProjectClose();
    }
    return 0;
}
