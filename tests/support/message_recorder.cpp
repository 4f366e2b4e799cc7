/*
 * Routes lumic60's callbacks into the living recorder's vectors through one file-wide pointer.
 * Only one recorder may live at a time, since its constructor takes that pointer and its
 * destructor clears it.
 */
#include "tests/support/message_recorder.h"

#include "services/include/lumic60.h"

namespace kelmora::test {
namespace {

MessageRecorder* recorder = nullptr;

// Each list gives its own instantiation, so the callbacks need no argument saying which list they
// fill.
template <auto List, typename Item>
int Receive(Item item) {
    (recorder->*List).emplace_back(item);
    return 1;
}

}  // namespace

MessageRecorder::MessageRecorder() {
    recorder = this;
    LSetErrorCallBack(Receive<&MessageRecorder::errors>);
    LSetWarningCallBack(Receive<&MessageRecorder::warnings>);
    LSetMessageCallBack(Receive<&MessageRecorder::messages>);
    LSetProgressCallBack(Receive<&MessageRecorder::progress>);
}

MessageRecorder::~MessageRecorder() {
    LSetErrorCallBack(nullptr);
    LSetWarningCallBack(nullptr);
    LSetMessageCallBack(nullptr);
    LSetProgressCallBack(nullptr);
    recorder = nullptr;
}

void MessageRecorder::Clear() {
    errors.clear();
    warnings.clear();
    messages.clear();
    progress.clear();
}

std::string MessageRecorder::TakeComplaints() {
    std::string all;
    for (const auto* texts : {&errors, &warnings}) {
        for (const std::string& text : *texts) all += text + "\n";
    }
    // This drops messages and progress too, though neither is in the returned text.
    Clear();
    return all;
}

}  // namespace kelmora::test
