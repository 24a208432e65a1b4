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

void DataRowLayout::AddCell(QWidget& row, TruncatingText& text, const DataTableColumn& column, double rowHeight)
{
    text.SetWrapping(false);
    text.SetText(CellText(text.Text()));
    const int width = std::max(0, static_cast<int>(std::round(column.Width)));
    const int height = std::max(0, static_cast<int>(std::round(rowHeight)));
    auto* panel = new QWidget(&row);
    panel->setGeometry(static_cast<int>(std::round(column.X)), 0, width, height);
    text.setParent(panel);
    // One line, centred vertically; TruncatingText ends it with "…" where the width runs out.
    // As high as its lines, without measuring their widths: the column gives the width.
    const int lineHeight = std::min(height, text.LineHeight() * static_cast<int>(text.Text().count(u'\n') + 1));
    text.setGeometry(0, (height - lineHeight) / 2, width, lineHeight);
    text.show();
    panel->show();
}

}
