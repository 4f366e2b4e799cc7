#include "debug-interface/errors/error_registry.h"

#include <algorithm>

#include "platform/text.h"

namespace kelmora::mendo {

cErrModule::cErrModule(const err_table_t& table, int number)
    : table_(table), number_(ErrorRegistry().Register(*this, number)) {}

cErrModule::~cErrModule() {
    ErrorRegistry().Release(*this);
}

int cErrModule::SetError(int code) const {
    return ErrorRegistry().SetCurrent(number_, code, table_);
}

const err_entry_t* err_table_t::Find(int code) const {
    const auto found = std::ranges::find(entries, code, &err_entry_t::code);
    return found == entries.end() ? nullptr : &*found;
}

int cErrRegistry::Register(const cErrModule& module, int number) {
    constexpr size_t kAutomaticSlot = 1;
    size_t slot = number == 0 ? kAutomaticSlot : static_cast<size_t>(number);
    if (slot >= modules_.size() || modules_[slot]) slot = 0;
    modules_[slot] = &module;
    return static_cast<int>(slot);
}

void cErrRegistry::Release(const cErrModule& module) {
    std::ranges::replace(modules_, &module, nullptr);
}

int cErrRegistry::SetCurrent(int number, int code, const err_table_t& table) {
    currentTable_ = table;
    return current_ = number * kCodesPerModule + code;
}

int cErrRegistry::GetSeverity() const {
    if (current_ == 0) return 0;
    const err_entry_t* entry = currentTable_.Find(current_ % kCodesPerModule);
    return entry ? entry->severity : kFatalSeverity;
}

const char* cErrRegistry::Message() {
    if (current_ == 0) return nullptr;
    const err_entry_t* entry = currentTable_.Find(current_ % kCodesPerModule);
    message_ = Format("%s [%d]: %s", currentTable_.title, current_, entry ? entry->text : "");
    return message_.c_str();
}

cErrRegistry& ErrorRegistry() {
    static cErrRegistry registry;
    return registry;
}

}  // namespace kelmora::mendo
