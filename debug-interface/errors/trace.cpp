#include "debug-interface/errors/trace.h"

#include <algorithm>

#include "common/error_log.h"

namespace kelmora::mendo {
namespace {

constexpr size_t kMaxIndentation = 49;

bool routedToFile = false;
size_t depth = 0;
const cTraceScope* lastEntered = nullptr;

}  // namespace

void mendoTrace(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string line = VFormat(format, arguments);
    va_end(arguments);
    if (routedToFile) {
        ErrorLog().Print("%s", line.c_str());
    } else {
        ErrorLog().RecordLine("%s", line.c_str());
    }
}

void RouteTraceToFile(bool on) {
    routedToFile = on;
}

void mendoReportException(const std::exception& exception, const char* file, int line) {
    mendoTrace("Exception in file %s, line %d : %.149s", file, line, exception.what());
}

cTraceScope::cTraceScope(std::string name)
    : name_(std::move(name)), indentation_(std::min(depth++, kMaxIndentation), '\t') {
    lastEntered = this;
    ErrorLog().Print("%s->%s", indentation_.c_str(), name_.c_str());
}

cTraceScope::~cTraceScope() {
    if (lastEntered != this) ErrorLog().Print("%s<-%s", indentation_.c_str(), name_.c_str());
    lastEntered = nullptr;
    --depth;
}

}  // namespace kelmora::mendo
