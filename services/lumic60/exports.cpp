#include <cstdio>

#include "platform/text.h"
#include "services/include/lumic60.h"
#include "services/lumic60/activity_log.h"

namespace {

struct Channel {
    const char* kind;
    int bit;
    bool mustBeSeen;
    LogTextCallback receiver = nullptr;
};

Channel errors{"Error", LUMIC_ERRORS, true};
Channel warnings{"Warning", LUMIC_WARNINGS, true};
Channel messages{"Message", LUMIC_MESSAGES, false};
LogProgressCallback progressReceiver = nullptr;

kelmora::lumic::ActivityLog activityLog;
int mutedKinds = 0;

int Display(const Channel& channel, const char* text) {
    if (!text) {
        // Said as an error, since whatever the caller meant to say is lost.
        Display(errors, kelmora::Format("%s without a text", channel.kind).c_str());
        return 0;
    }
    // The log first: a receiver may sit in a message box for a long time.
    if (!(mutedKinds & channel.bit)) activityLog.Write(channel.kind, text);
    if (channel.receiver) {
        channel.receiver(text);
    } else if (channel.mustBeSeen) {
        std::fprintf(stderr, "%s: %s\n", channel.kind, text);
    }
    return 1;
}

}  // namespace

int LDisplayError(const char* text) {
    return Display(errors, text);
}

int LDisplayWarning(const char* text) {
    return Display(warnings, text);
}

int LDisplayMessage(const char* text) {
    return Display(messages, text);
}

int LDisplayProgress(int percent) {
    if (progressReceiver) progressReceiver(percent);
    return 1;
}

int LSetErrorCallBack(LogTextCallback receiver) {
    errors.receiver = receiver;
    return 1;
}

int LSetWarningCallBack(LogTextCallback receiver) {
    warnings.receiver = receiver;
    return 1;
}

int LSetMessageCallBack(LogTextCallback receiver) {
    messages.receiver = receiver;
    return 1;
}

int LSetProgressCallBack(LogProgressCallback receiver) {
    progressReceiver = receiver;
    return 1;
}

int LOpenLog(const char* path) try {
    mutedKinds = 0;
    return activityLog.Open(kelmora::platform::PathFromText(kelmora::TextOf(path)));
} catch (...) {
    return 0;
}

int LSetLogOptions(int mask, int muted) {
    mutedKinds = muted ? mutedKinds | mask : mutedKinds & ~mask;
    return 1;
}

int LCloseLog() {
    activityLog.Close();
    return 1;
}
