#include "debug-interface/services/spy.h"

#include <ctime>

#include "common/error_log.h"

namespace kelmora::mendo {
namespace {

constexpr size_t kLongestPath = 261;

bool Includes(const std::string& layers, char layer) {
    return layers.find_first_of({layer, 'a'}) != std::string::npos;
}

platform::Path PathOf(const std::string& file) {
    const bool absolute = file.find(':') != std::string::npos || file.starts_with('\\') || file.starts_with('/');
    const std::string path = absolute ? file : platform::PathToText(platform::ProductFolder() / "") + file;
    return platform::PathFromText(path.substr(0, kLongestPath));
}

void TraceRule() {
    mendoTrace("%s", std::string(56, '=').c_str());
}

void TraceDate() {
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    mendoTrace("Date : %02d/%02d/%02d - %02d:%02d:%02d", local->tm_mon + 1, local->tm_mday, local->tm_year % 100,
               local->tm_hour, local->tm_min, local->tm_sec);
}

}  // namespace

void Spy::Open(const std::string& file, const std::string& layers) {
    path_ = PathOf(file);
    if (Includes(layers, 'g')) {
        ErrorLog().SetLogTraceOn(path_);
        RouteTraceToFile(true);
    }
    if (Includes(layers, 'f')) {
        awaitsTarget_ = !debuggee_.target;
        if (debuggee_.target) ErrorLog().SetLogTraceOn(path_);
    }
    TraceRule();
    mendoTrace("SpyOpen, pszFileName='%s', pszLayers='%s'", file.c_str(), layers.c_str());
    TraceDate();
    TraceRule();
}

void Spy::Close(const std::string& layers) {
    if (Includes(layers, 'g')) RouteTraceToFile(false);
    if (Includes(layers, 'f')) {
        if (debuggee_.target) ErrorLog().SetLogTraceOff();
        awaitsTarget_ = false;
    }
    TraceRule();
    mendoTrace("SpyClose, pszLayers='%s'", layers.c_str());
    TraceRule();
}

void Spy::TargetCreated() const {
    if (awaitsTarget_) ErrorLog().SetLogTraceOn(path_);
}

}  // namespace kelmora::mendo
