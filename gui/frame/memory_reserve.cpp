#include "gui/frame/memory_reserve.h"

#include <QMessageBox>
#include <new>
#include <utility>

namespace kelmora::gui::memory_reserve {
namespace {

constexpr size_t kReserveSize = 102400;

char* reserve = new char[kReserveSize];

void OutOfMemory() {
    // Without a handler the allocation fails as it would have without us.
    if (OnOutOfMemory() == 0) std::set_new_handler(nullptr);
}

}  // namespace

void Install() {
    std::set_new_handler(OutOfMemory);
}

bool IsHeld() {
    return reserve != nullptr;
}

int OnOutOfMemory() {
    if (!reserve) return 0;
    Release();
    QMessageBox::warning(nullptr, "Kelmora", "Memory allocation error, save your data and close application");
    return 1;
}

void Release() {
    delete[] std::exchange(reserve, nullptr);
}

}  // namespace kelmora::gui::memory_reserve
