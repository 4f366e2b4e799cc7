#pragma once

#include <array>
#include <span>
#include <string>

namespace kelmora::mendo {

struct err_entry_t {
    int code;
    int severity;
    const char* text;
    const char* detail;

    template <typename Code>
    constexpr err_entry_t(Code ofCode, int ofSeverity, const char* ofText, const char* ofDetail = nullptr)
        : code(static_cast<int>(ofCode)), severity(ofSeverity), text(ofText), detail(ofDetail) {}
};

struct err_table_t {
    const char* title;
    std::span<const err_entry_t> entries;

    [[nodiscard]] const err_entry_t* Find(int code) const;
};

inline constexpr int kFatalSeverity = 7;

/// A component's table of errors. It holds a slot of the registry for as long as it lives.
class cErrModule {
public:
    /// Number 0 asks for the automatic slot. A module whose slot is taken reports as module 0.
    cErrModule(const err_table_t& table, int number);
    ~cErrModule();
    cErrModule(const cErrModule&) = delete;
    cErrModule& operator=(const cErrModule&) = delete;

    /// Makes `code` the current error, and gives the combined code.
    int SetError(int code) const;

private:
    err_table_t table_;
    int number_;
};

/// A module whose codes are an enumeration.
template <typename Code>
class TypedErrorModule : public cErrModule {
public:
    using cErrModule::cErrModule;

    /// Always false, for the step that has failed to return.
    bool Fail(Code code) const {
        SetError(static_cast<int>(code));
        return false;
    }
};

/// The modules, and the current error: module number x 1000 + code, or 0.
class cErrRegistry {
public:
    int Register(const cErrModule& module, int number);
    void Release(const cErrModule& module);

    /// The error stays readable after its module is gone, since the tables are constant data.
    int SetCurrent(int number, int code, const err_table_t& table);
    void Clear() { current_ = 0; }
    [[nodiscard]] int GetCurrent() const { return current_; }
    [[nodiscard]] int GetSeverity() const;

    /// Null without an error. The text lives until the next call.
    const char* Message();

private:
    static constexpr int kCodesPerModule = 1000;

    std::array<const cErrModule*, 50> modules_{};
    int current_ = 0;
    err_table_t currentTable_{};
    std::string message_;
};

/// This library's registry. It is built before, and so outlives, every module.
cErrRegistry& ErrorRegistry();

}  // namespace kelmora::mendo
