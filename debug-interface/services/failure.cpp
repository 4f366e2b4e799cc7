#include "debug-interface/services/failure.h"

namespace kelmora::mendo {

bool Fail(Error error, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    mendoTrace("%s", VFormat(format, arguments).c_str());
    va_end(arguments);
    return Fail(error);
}

bool Traced(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    mendoTrace("%s", VFormat(format, arguments).c_str());
    va_end(arguments);
    return false;
}

bool ErrorIs(Error error) {
    constexpr int kMainModuleCodes = 40000;
    return ErrorRegistry().GetCurrent() == kMainModuleCodes + static_cast<int>(error);
}

}  // namespace kelmora::mendo
