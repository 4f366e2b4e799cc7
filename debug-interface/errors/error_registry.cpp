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
    return ErrorRegistry().SetCurrent(number_, code);
}

const char* cErrModule::GetText(int code) const {
    const err_entry_t* entry = Find(code);
    return entry ? entry->text : nullptr;
}

const char* cErrModule::GetDetail(int code) const {
    const err_entry_t* entry = Find(code);
    return entry ? entry->detail : nullptr;
}

int cErrModule::GetSeverity(int code) const {
    const err_entry_t* entry = Find(code);
    return entry ? entry->severity : kFatalSeverity;
}

const err_entry_t* cErrModule::Find(int code) const {
    const auto found = std::ranges::find(table_.entries, code, &err_entry_t::code);
    return found == table_.entries.end() ? nullptr : &*found;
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

int cErrRegistry::GetSeverity() const {
    if (current_ == 0) return 0;
    const cErrModule* module = CurrentModule();
    return module ? module->GetSeverity(current_ % kCodesPerModule) : kFatalSeverity;
}

const char* cErrRegistry::Message() {
    const cErrModule* module = CurrentModule();
    if (current_ == 0 || !module) return nullptr;
    message_ = Format("%s [%d]: ", module->GetTitle(), current_);
    message_ += TextOf(module->GetText(current_ % kCodesPerModule));
    return message_.c_str();
}

const cErrModule* cErrRegistry::CurrentModule() const {
    const auto slot = static_cast<size_t>(current_ / kCodesPerModule);
    return slot < modules_.size() ? modules_[slot] : nullptr;
}

cErrRegistry& ErrorRegistry() {
    static cErrRegistry registry;
    return registry;
}

}  // namespace kelmora::mendo
