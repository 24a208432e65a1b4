// The builders the windows make their forms from, so that a drop-down, a table, a segmented choice,
// a check box, a hint or a labelled row looks and behaves the same in every window.
#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

class UButton;
class UZiver;
class UiContext;

// One offered value and the caption it is shown with.
struct KitChoice {
    std::string Value;
    QString Caption;
};

// UI thread only. Every label, button and line is made through the context, under ids relative to
// the id the caller gives; each result is made without a parent for the caller to place.
class WindowKit {
public:
    WindowKit() = delete;

    // A drop-down button (28 high, `width` wide) showing the caption of the selected value, the first
    // caption when none matches. A click opens the choices under it ("<id>.menu"); a chosen value is
    // shown and then handed to `chosen`; dismissing the menu changes nothing. No choices:
    // std::invalid_argument.
    static UButton* Dropdown(UiContext& context, const std::string& id, const std::vector<KitChoice>& choices,
        const std::string& selected, std::function<void(const std::string&)> chosen, int width);

    // A vertical stack: a header row of the captions (when there are any) and the rows, each control
    // in the column of its position. The column widths are grid lengths joined by ",".
    static QWidget* Table(UiContext& context, const std::string& idPrefix, const std::string& name,
        const std::string& columnWidths, const std::vector<QString>& headers,
        const std::vector<std::vector<QWidget*>>& rows);

    // A strip of joined toggle segments, one per choice, the selected one marked. A click hands the
    // segment's value to `picked` and leaves marking the new selection to the caller. Without
    // `idPart` a segment is "<prefix>." + Short(value), "<prefix>.all" for the empty value.
    static QWidget* Segmented(UiContext& context, const std::string& idPrefix, const std::vector<KitChoice>& choices,
        const std::string& selected, std::function<void(const std::string&)> picked,
        std::function<std::string(const std::string&)> idPart = nullptr,
        std::function<std::optional<std::string>(const std::string&)> icon = nullptr);
    // "portrait" ("Книжная") and "landscape" ("Альбомная").
    static QWidget* OrientationChoice(UiContext& context, const std::string& idPrefix, const std::string& selected,
        std::function<void(const std::string&)> picked);
    // Top-left, top-right, bottom-right, bottom-left radii of segment `index` of `count`: only the
    // strip's outer corners are rounded.
    static std::array<double, 4> Corners(int index, int count);

    // A one-line caption label, cut with "…".
    static UZiver* Cell(UiContext& context, const std::string& id, const QString& text, const std::string& role);
    // A check box (26 high, 8.5 per character of the text plus 34 wide). A click flips its mark and
    // then runs the action, which reads the new state from `Selected`.
    static UButton* Check(UiContext& context, const std::string& id, const QString& text, bool selected,
        std::function<void()> action);
    // A wrapping secondary caption; with an explanation, followed by a link ("<id>.more") that shows
    // the explanation in a message box over the link's window.
    static QWidget* Hint(UiContext& context, const std::string& id, const QString& text, const QString& explanation,
        const QString& linkCaption);
    // A form row: the label in a column `labelWidth` wide, the editor (stretched across or at its own
    // width) and, when given, a unit after it.
    static QWidget* Row(UiContext& context, const std::string& id, const QString& label, QWidget* editor,
        const QString& unit, int labelWidth, bool stretch);

    // The first 12 lower-case hexadecimal digits of the SHA-256 of the text's UTF-8 bytes.
    static std::string Short(const std::string& text);
    // Deletes the host's content first, then puts the factory's control in its place.
    static void Swap(QWidget& host, const std::function<QWidget*()>& factory);
};

}
