// A table view row's text cells.
#include "toolkit/rows/DataRowLayout.h"

#include "toolkit/controls/TruncatingText.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace Tamsel {

QString DataRowLayout::CellText(const QString& text)
{
    if (text.size() <= MaximumCellLength) {
        return text;
    }
    // Never half a surrogate pair before the ellipsis.
    const qsizetype kept = text.at(MaximumCellLength - 1).isHighSurrogate() ? MaximumCellLength - 1 : MaximumCellLength;
    return text.left(kept) + QChar(0x2026);
}

namespace {

// One line, centred vertically; TruncatingText ends it with "…" where the width runs out. As high
// as its lines, without measuring their widths: the column gives the width.
void PlaceCellText(QWidget& panel, TruncatingText& text, const DataTableColumn& column, double rowHeight)
{
    const int width = std::max(0, static_cast<int>(std::round(column.Width)));
    const int height = std::max(0, static_cast<int>(std::round(rowHeight)));
    panel.setGeometry(static_cast<int>(std::round(column.X)), 0, width, height);
    const int lineHeight = std::min(height, text.LineHeight() * static_cast<int>(text.Text().count(u'\n') + 1));
    text.setGeometry(0, (height - lineHeight) / 2, width, lineHeight);
}

}

void DataRowLayout::AddCell(QWidget& row, TruncatingText& text, const DataTableColumn& column, double rowHeight)
{
    text.SetWrapping(false);
    text.SetText(CellText(text.Text()));
    auto* panel = new QWidget(&row);
    text.setParent(panel);
    PlaceCellText(*panel, text, column, rowHeight);
    text.show();
    panel->show();
}

std::vector<TruncatingText*> DataRowLayout::CellTexts(const QWidget& row)
{
    // dynamic_cast: the texts have no meta object of their own, which findChildren would need.
    std::vector<TruncatingText*> texts;
    for (QWidget* child : row.findChildren<QWidget*>()) {
        if (auto* text = dynamic_cast<TruncatingText*>(child)) {
            texts.push_back(text);
        }
    }
    return texts;
}

void DataRowLayout::RefillCell(TruncatingText& text, const QString& value, const DataTableColumn& column, double rowHeight)
{
    text.SetText(CellText(value));
    if (QWidget* panel = text.parentWidget()) {
        PlaceCellText(*panel, text, column, rowHeight);
    }
}

}
