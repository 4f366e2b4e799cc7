#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace kelmora::platform {

/// A shared library loaded at run time, and unloaded with this object.
class Library {
public:
    Library() = default;

    /// Loads the library that our data calls `name` ("X.dll" is "X.so" on Linux): from the product's folder, else from
    /// the system's, never from the current directory.
    explicit Library(std::string_view name);

    explicit operator bool() const { return handle_ != nullptr; }

    /// The system's text for a failed load.
    [[nodiscard]] const std::string& Error() const { return error_; }

    /// Null when the library lacks the function, or is not loaded.
    template <typename Function>
    [[nodiscard]] Function* Find(const char* name) const {
        return reinterpret_cast<Function*>(FindSymbol(name));
    }

    template <typename Function>
    bool Bind(Function*& function, const char* name) const {
        function = Find<Function>(name);
        return function != nullptr;
    }

private:
    struct Closer {
        void operator()(void* handle) const;
    };
    using Symbol = void (*)();

    [[nodiscard]] Symbol FindSymbol(const char* name) const;

    std::unique_ptr<void, Closer> handle_;
    std::string error_;
};

/// The file name under which this system knows the library that our data calls `name`.
[[nodiscard]] std::string LibraryFileName(std::string_view name);

}  // namespace kelmora::platform
