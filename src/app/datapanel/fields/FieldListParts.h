// The controls of the data panel's field list: the "Поля" heading, a table's group header, a hint,
// and a field row with its grip, title, marks and value; and the width rule shared by field and
// variable rows.
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace Tamsel {

class TruncatingText;
class UiContext;

class FieldListParts {
public:
    FieldListParts() = delete;

    // What a field row is made from.
    struct FieldFacts {
        std::string Payload;
        // None: the table has no such column (a missing row).
        std::optional<std::string> Value;
        int Uses = 0;
        // Empty: the payload is the title.
        QString Title;
        bool Selected = false;
        // True for an error note naming the field, false for warnings only, none without notes.
        std::optional<bool> Note;
    };

    static constexpr int TitleWidth = 130;
    static constexpr int MinimumRowHeight = 30;
    // A missing row's tooltip.
    static constexpr const char* MissingTip = "Поля нет в источнике данных. Выберите другое поле.";

    static QWidget* FieldsHeader(UiContext& context);
    // With a divider above: every group header starts a group after the one before it.
    // `tile` is the source tile of the header's icon.
    static QWidget* GroupHeader(UiContext& context, const std::string& key, QWidget* tile, const QString& title,
        std::function<void()> choose);
    static QWidget* Hint(UiContext& context, const QString& text);
    // The row's hover frame (`HoverRow`, drawn selected as the facts say) holding the grid; the
    // caller makes it draggable.
    static QWidget* FieldRow(UiContext& context, const FieldFacts& facts);

    // Single line, cut with a trailing ellipsis.
    static TruncatingText& FitText(TruncatingText& text);
    // Keeps the title and the value within the row: the value at most half the grid, the title at
    // most what the strip leaves beside its marks, never above the width first set.
    static void FitFieldColumns(QWidget& grid, QWidget& strip, TruncatingText& title, TruncatingText& value);

    // The value as a row shows it: line feeds as spaces, a long cell cut before it is laid out.
    static QString ShownValue(const std::string& value);
};

}
