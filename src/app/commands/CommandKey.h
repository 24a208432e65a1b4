// One key chord of a command: a key and the exact modifiers held with it. No Qt.
#pragma once

#include "commands/Key.h"

#include <cstdint>
#include <vector>

namespace Tamsel {

namespace KeyModifiers {
constexpr std::int32_t None = 0;
constexpr std::int32_t Alt = 1;
constexpr std::int32_t Control = 2;
constexpr std::int32_t Shift = 4;
// The Command key on macOS, Super on Linux.
constexpr std::int32_t Meta = 8;
constexpr std::int32_t All = Alt | Control | Shift | Meta;
}

struct CommandKey {
    Tamsel::Key Key = Tamsel::Key::None;
    std::int32_t Modifiers = KeyModifiers::None;

    bool operator==(const CommandKey&) const = default;
};

using CommandKeys = std::vector<CommandKey>;

}
