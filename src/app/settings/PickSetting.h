// The list dialog "setting-choice": one value picked from a list of rows, or none.
#pragma once

#include <qcoro/qcorotask.h>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace Tamsel {

class UiContext;

struct PickChoice {
    std::string Id;
    std::string Text;
    // Shown as the current row.
    bool Marked = false;
};

// UI thread only.
class PickSetting {
public:
    PickSetting() = delete;

    static constexpr int Width = 460;
    static constexpr int RowHeight = 32;

    // "setting-choice." + the id when it is 1 to 128 characters of ASCII letters, digits, "-", "." and
    // "_", is not "cancel" and does not start with "items."; otherwise "setting-choice.items.h" + the
    // lower-case hexadecimal SHA-256 of its UTF-8 bytes.
    static std::string SettingChoiceID(const std::string& id);
    // 36 per choice and 60 more, held to 144..420; the program's own title bar comes on top.
    static int Height(std::size_t choices);

    // One row per choice and "Отмена" last, modal over the owner; the chosen id, none for "Отмена" or
    // a closing. Repeated ids fail with "Повторные значения списка выбора" before anything shows.
    static QCoro::Task<std::optional<std::string>> Pick(
        UiContext& context, std::string title, QWidget* owner, std::vector<PickChoice> choices);
    // Every choice marked or none.
    static QCoro::Task<std::optional<std::string>> Pick(UiContext& context, std::string title, QWidget* owner,
        std::vector<std::pair<std::string, std::string>> choices, bool marked);
};

}
