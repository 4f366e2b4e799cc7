/*
 * Formats printf-style messages from the link code into the error log; LinkFailure also returns
 * false, so a caller can log and fail in one expression.
 */
#include "debug-interface/target/link_access.h"

#include "common/error_log.h"

namespace kelmora::mendo {

void LinkTrace(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    ErrorLog().VPrint(format, arguments);
    va_end(arguments);
}

bool LinkFailure(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    ErrorLog().VPrint(format, arguments);
    va_end(arguments);
    return false;
}

}  // namespace kelmora::mendo
