#pragma once

#include "common/error_log.h"

namespace kelmora::mendo {

/// Logs why a step has failed, where the error is already recorded. Always false.
bool LogFailure(const char* format, ...) KELMORA_PRINTF(1, 2);

/// Keeps a polling loop from flooding the log's ring.
class RecordingPause {
public:
    RecordingPause() { ErrorLog().SetRecording(false); }
    ~RecordingPause() { End(); }
    RecordingPause(const RecordingPause&) = delete;
    RecordingPause& operator=(const RecordingPause&) = delete;

    void End() const { ErrorLog().SetRecording(wasRecording_); }

private:
    bool wasRecording_ = ErrorLog().IsRecording();
};

}  // namespace kelmora::mendo
