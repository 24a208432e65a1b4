// The column layout of a plain list: one definition shared by its header and all its rows, with
// grips in the header that resize the columns, and the widths the user chose remembered.
#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

namespace Tamsel {

class GridLayout;
class ListColumnWidths;
class UiContext;

// The definition is parts separated by ",", each trimmed: a star ("*", "2*") takes the room left
// and has width 0; a number with "!" ("16!") is fixed; a plain number ("96") starts at that width
// and the user may resize it within MinimumWidth..MaximumWidth. A part that is not a number counts
// as width 0. UI thread only; the context must outlive it.
class ListColumns {
public:
    static constexpr double MinimumWidth = 40;
    static constexpr double MaximumWidth = 900;

    // Remembers in the program's list-columns.json beside the context's appearance profile.
    ListColumns(UiContext& context, std::string key, const std::string& definition, int spacing);
    // Remembers in the given document, which must outlive the columns.
    ListColumns(UiContext& context, std::string key, const std::string& definition, int spacing,
        ListColumnWidths& widths);

    bool Resizable(int column) const;
    // The first star column, or -1.
    int FirstStar() const;
    // The grid's column text: stars as written, every other column as its width ("16!" gives "16").
    std::string Definition() const;
    const std::vector<double>& Widths() const noexcept { return widths_; }

    // A new row grid with the columns and spacing, made without a parent; callers place their
    // cells at the column indexes of its GridLayout.
    QWidget* Row();
    // A row with the margins, and that height when above 0, holding the title of each column that
    // has one and a grip on each resizable column: at its right edge left of the first star, at its
    // left edge right of it (dragging that one to the left widens the column).
    QWidget* Header(const std::string& idPrefix, const std::vector<std::string>& titles, QMargins margins, int height);

    // The width, rounded to a whole number (halves to even) and held to the limits, in every row
    // still placed in a widget tree; rows left without a parent are forgotten.
    void Set(int column, double width, bool remember);

    // A single remembered width of a table: the key's one value when it lies within the limits,
    // else the fallback.
    static double OneWidth(UiContext& context, const std::string& key, double fallback);
    static void RememberOne(UiContext& context, const std::string& key, double width);

private:
    static double Held(double width);
    void ApplyRemembered();
    QWidget* Grip(const std::string& id, int column);

    UiContext& context_;
    ListColumnWidths& store_;
    std::string key_;
    std::vector<std::string> parts_;
    std::vector<double> widths_;
    std::vector<QPointer<QWidget>> rows_;
    int spacing_;
};

}
