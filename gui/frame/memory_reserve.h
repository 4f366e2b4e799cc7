#pragma once

namespace kelmora::gui {

/// 100 KB taken when the program is loaded, so that when memory runs out the user can still be told, and save.
namespace memory_reserve {

/// Makes the allocator call `OnOutOfMemory` when an allocation fails.
void Install();
[[nodiscard]] bool IsHeld();
/// Gives the reserve back once, with a warning: 1 to have the allocation tried again, 0 to let it fail.
int OnOutOfMemory();
/// At exit.
void Release();

}  // namespace memory_reserve
}  // namespace kelmora::gui
