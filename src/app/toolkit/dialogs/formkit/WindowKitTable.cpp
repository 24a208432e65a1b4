// The table of labelled rows of the form kit: a header of captions over rows of controls that
// share one set of columns.
#include "toolkit/dialogs/formkit/WindowKit.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/layouts/GridLayout.h"

#include <QStringList>

namespace Tamsel {
namespace {

constexpr int SideMargin = 12;
constexpr int HeaderHeight = 34;
constexpr int TableRowHeight = 32;
// Keeps a cell's content clear of the next column.
constexpr QMargins CellMargin {0, 0, 8, 0};

// The widths text with each part trimmed, as the column layout reads it.
std::string NormalisedWidths(const std::string& text)
{
    QStringList parts = QString::fromStdString(text).split(',');
    for (QString& part : parts) {
        part = part.trimmed();
    }
    return parts.join(',').toStdString();
}

// One line of the table: its controls in the shared columns.
QWidget* ColumnRow(const std::string& widths, int height)
{
    auto* row = new QWidget;
    row->setFixedHeight(height);
    auto* grid = new GridLayout(row);
    grid->SetColumns(widths);
    return row;
}

// A control of a width of its own (a check box, a drop-down) keeps it at the column's start; any
// other fills its column.
ChildAlignment Across(const QWidget& control)
{
    return control.minimumWidth() == control.maximumWidth() ? ChildAlignment::Start : ChildAlignment::Stretch;
}

}

QWidget* WindowKit::Table(UiContext& context, const std::string& idPrefix, const std::string& name,
    const std::string& columnWidths, const std::vector<QString>& headers,
    const std::vector<std::vector<QWidget*>>& rows)
{
    const std::string id = idPrefix + name;
    const std::string widths = NormalisedWidths(columnWidths);
    auto* table = new QWidget;
    table->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* stack = new GridLayout(table);
    std::vector<GridLength> lines;
    const auto addLine = [&](QWidget* line, QMargins margins) {
        stack->Add(line, {static_cast<int>(lines.size()), 0}, {margins});
        lines.push_back(GridLength::Auto());
    };

    if (!headers.empty()) {
        QWidget* head = ColumnRow(widths, HeaderHeight);
        head->setObjectName(QString::fromStdString(id + ".head"));
        head->layout()->setContentsMargins(SideMargin, 0, SideMargin, 0);
        auto* grid = static_cast<GridLayout*>(head->layout());
        for (std::size_t column = 0; column < headers.size(); ++column) {
            UZiver* caption = Cell(context, id + ".head." + std::to_string(column), headers[column], "tableHeader");
            grid->Add(caption, {0, static_cast<int>(column)}, {CellMargin, ChildAlignment::Stretch, ChildAlignment::Centre});
        }
        addLine(head, {});
        addLine(context.Line(id + ".head.line", false), {});
    }
    for (std::size_t index = 0; index < rows.size(); ++index) {
        if (index > 0) {
            addLine(context.Line(id + ".row." + std::to_string(index - 1) + ".line", false),
                {SideMargin, 0, SideMargin, 0});
        }
        QWidget* row = ColumnRow(widths, TableRowHeight);
        auto* grid = static_cast<GridLayout*>(row->layout());
        for (std::size_t column = 0; column < rows[index].size(); ++column) {
            QWidget* control = rows[index][column];
            // A plain caption button lines its text up with the column's heading.
            if (auto* button = dynamic_cast<UButton*>(control); button && !button->Icon() && !button->CheckBox) {
                button->PadX = 0;
            }
            grid->Add(control, {0, static_cast<int>(column)}, {CellMargin, Across(*control), ChildAlignment::Centre});
        }
        addLine(row, {SideMargin, 0, SideMargin, 0});
    }
    stack->SetRows(lines);
    return table;
}

}
