#include "services/messages.h"

#include <exception>
#include <new>

#include "services/include/lumic60.h"

namespace kelmora {

bool ReportError(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    LDisplayError(VFormat(format, arguments).c_str());
    va_end(arguments);
    return false;
}

void ReportWarning(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    LDisplayWarning(VFormat(format, arguments).c_str());
    va_end(arguments);
}

void ReportMessage(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    LDisplayMessage(VFormat(format, arguments).c_str());
    va_end(arguments);
}

void ReportException() noexcept {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        LDisplayError("Not enough memory available");
    } catch (const std::exception& exception) {
        LDisplayError(exception.what());
    } catch (...) {
        LDisplayError("Internal error");
    }
}

}  // namespace kelmora
