#include "debug-interface/link/link_log.h"

namespace kelmora::mendo {

bool LogFailure(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    ErrorLog().VPrint(format, arguments);
    va_end(arguments);
    return false;
}

}  // namespace kelmora::mendo
