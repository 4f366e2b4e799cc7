#pragma once

#include <exception>
#include <string>

#include "platform/text.h"

namespace kelmora::mendo {

/// One line into the log's ring, and into the spy file while the library trace is routed there.
void mendoTrace(const char* format, ...) KELMORA_PRINTF(1, 2);
void RouteTraceToFile(bool on);

void mendoReportException(const std::exception& exception, const char* file, int line);

/// Logs the entry into a scope, indented by its depth, and the exit when other scopes ran inside it.
class cTraceScope {
public:
    explicit cTraceScope(std::string name);
    ~cTraceScope();
    cTraceScope(const cTraceScope&) = delete;
    cTraceScope& operator=(const cTraceScope&) = delete;

private:
    std::string name_;
    std::string indentation_;
};

}  // namespace kelmora::mendo
