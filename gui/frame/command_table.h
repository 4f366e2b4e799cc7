#pragma once

#include <span>

#include "gui/views/command_id.h"

namespace kelmora::gui {

enum class Menu { None, File, Edit, Project, Configure, Read, Program, Verify, Erase, BlankCheck, View, Help };

struct Command {
    CommandId id;
    Menu menu;
    /// A leading "-" puts a separator before the item. What follows a tab is only shown; `key` is what works.
    const char* text = "";
    const char* key = "";
    const char* prompt = "";
    const char* tip = "";
};

/// In the order of the menus. A recent list is one row, under its first id. Icons go by id; see icons.h.
[[nodiscard]] std::span<const Command> Commands();

[[nodiscard]] const char* MenuTitle(Menu menu);

/// What the status bar says while the command's item is pointed at; empty for a command without a row.
[[nodiscard]] const char* PromptOf(CommandId id);

inline constexpr CommandId kSeparator{};
[[nodiscard]] std::span<const CommandId> ToolBarEntries();

}  // namespace kelmora::gui
