#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

// What posix/ and windows/ each provide to the portable half of this folder. Not for use outside it.
namespace kelmora::platform::native {

using Symbol = void (*)();

/// Loads an absolute path, or a bare name from the system's folders. Null, with the system's text, on failure.
void* OpenLibrary(const std::filesystem::path& path, std::string& error);
void CloseLibrary(void* handle);
Symbol FindSymbol(void* handle, const char* name);
Symbol FindSymbolOfProgram(const char* name);

unsigned ProcessId();

/// The fopen mode for a binary file that must not exist yet, as far as the C library can insist on that.
extern const char* const kCreateNewFile;

/// Has everything written to the file reach the disk.
bool SyncFile(std::FILE* file);

/// Puts `from` in the place of `to` in one step.
std::error_code MoveOver(const std::filesystem::path& from, const std::filesystem::path& to);

/// False in a service or without a display, where a message box would wait for ever.
bool SomebodyIsThere();
bool Confirm(const char* question);
void Notify(const char* title, const char* text);
void PumpEvents();
bool EscapePressed();

}  // namespace kelmora::platform::native
