// The cells of a table view's row: one text per realised column, placed at the column's edge.
#pragma once

#include "toolkit/rows/DataTableColumn.h"

#include <QString>

#include <vector>

class QWidget;

namespace Tamsel {

class TruncatingText;

class DataRowLayout {
public:
    // Longer cell texts are cut to this many UTF-16 units and "…" before they are laid out: a
    // spreadsheet cell may hold far more than any view can show.
    static constexpr qsizetype MaximumCellLength = 500;

    // Puts the text, cut to MaximumCellLength, one line centred vertically and ending with "…"
    // where it does not fit, into a panel of the column's width and the row height at the column's
    // X in the row. The row takes the panel over.
    static void AddCell(QWidget& row, TruncatingText& text, const DataTableColumn& column, double rowHeight);
    // The texts AddCell placed in the row, in the order they were added.
    static std::vector<TruncatingText*> CellTexts(const QWidget& row);
    // Shows another text in a cell AddCell placed, laid out as AddCell would lay it out.
    static void RefillCell(TruncatingText& text, const QString& value, const DataTableColumn& column, double rowHeight);

    // The text as a cell shows it: at most MaximumCellLength units (one less when the last would be
    // the first half of a surrogate pair) and "…" after a cut.
    static QString CellText(const QString& text);
};

}
