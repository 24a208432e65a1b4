// The choice picker: a small modal dialog that chooses one value from a searchable list, and the
// blocks it is made of, which the other pickers share.
#pragma once

#include "toolkit/kit/DesignKit.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class ChoiceRows;
class DialogWindow;
class UField;
class UiContext;
class UPanel;
class UScroll;

// An option: the value is given back when chosen, the caption is shown and searched.
struct ChoiceOption {
    std::string Value;
    std::string Caption;
};

// What a picker with no options says instead of "Ничего не найдено" / "Измените запрос", when used.
struct ChoiceEmptyOverride {
    bool Use = false;
    std::string Title;
    std::string Hint;
};

// The empty state and its two texts, for a caller to change them.
struct ChoiceEmptyState {
    QWidget* Panel = nullptr;
    DesignKit::TokenText* Title = nullptr;
    DesignKit::TokenText* Hint = nullptr;
};

// UI thread only. Every control is made through the context, which with its style engine must
// outlive it; each is made without a parent.
class ChoicePicker {
public:
    ChoicePicker() = delete;

    static constexpr const char* WindowId = "author-choice";
    static constexpr int RowHeight = 32;

    // Shows the picker modal over the owner and completes when it closes: with the chosen option's
    // value, or none when it was closed without a choice. The options keep their order; their
    // values must differ, as each value names its row.
    static QCoro::Task<std::optional<std::string>> PickValue(UiContext& context, QWidget* owner, std::string pickerId,
        std::string title, std::vector<ChoiceOption> options, ChoiceEmptyOverride emptyOverride);
    // With the usual empty state. An overload, not a default argument: g++ 12 frees a coroutine's
    // defaulted class parameter twice.
    static QCoro::Task<std::optional<std::string>> PickValue(UiContext& context, QWidget* owner, std::string pickerId,
        std::string title, std::vector<ChoiceOption> options);

    // "author-choice.options." and the first 16 hex digits of the SHA-256 of "<picker id>|<value>":
    // the same on every run, whatever the option's place or the search text.
    static std::string RowId(const std::string& pickerId, const std::string& value);
    // The caption holds the search text, letter case ignored; an empty text is in every caption.
    static bool Matches(const QString& caption, const QString& search);

    // The search field "author-choice.search", 28 high, with the search glyph and the clear button.
    static UField* ChoiceSearch(UiContext& context, const std::string& placeholder);
    // The same search field under another element id.
    static UField* ChoiceSearch(UiContext& context, const std::string& id, const std::string& placeholder);
    // A scroll viewer around the content that never scrolls sideways.
    static UScroll* ChoiceScroll(UiContext& context, const std::string& id, QWidget* content);
    // "Ничего не найдено" over "Измените запрос" under the empty-rows icon; hidden, takes no input.
    static ChoiceEmptyState ChoiceEmpty(UiContext& context);
    // One row 32 high: the button "id" over a face that shows the title and the button's state.
    static QWidget* ChoiceRow(UiContext& context, const std::string& id, const QString& title,
        std::function<void()> action);
    // A divider over a 56-high bar with "Отмена" at the right, which closes the dialog without a value.
    static QWidget* ChoiceFooter(UiContext& context, DialogWindow& dialog);
    // The search field has the focus when the window (a dialog, a menu) opens; Enter in it presses
    // the first row and Down focuses it; Up and Down move between the rows, Up on the first one back
    // to the field.
    static void ChooseFromKeyboard(UiContext& context, QWidget& window, UField& search, ChoiceRows& rows);
};

}
