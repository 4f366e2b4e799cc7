#pragma once

#include <cstdint>

namespace kelmora::platform {

/// What a program offers to the libraries that it hosts: its way of asking the user and of staying responsive, and
/// its clock. The program exports one function that returns this record and each library looks that function up, so
/// the libraries need no toolkit and no further export. An empty entry leaves the matter to the system.
struct HostServices {
    bool (*confirm)(const char* question) = nullptr;
    void (*notify)(const char* title, const char* text) = nullptr;
    void (*pumpEvents)() = nullptr;
    bool (*escapePressed)() = nullptr;
    int64_t (*nowMicroseconds)() = nullptr;
    void (*sleepMicroseconds)(int64_t duration) = nullptr;
};

/// For the program, which links `platform_host`: the record to fill in, at any time.
HostServices& OfferedServices();

/// For the libraries: the hosting program's record, or an empty one when it offers none.
const HostServices& Host();

}  // namespace kelmora::platform
