// The table view: the read and its refusal, the window's layout, the header and row builders over
// the viewport, the count line and the toggling of columns.
#include "sources/TableViewWindow.h"

#include "appcore/datapanel/ColumnWidths.h"
#include "appcore/host/faults/ExpectedFailure.h"
#include "appearance/styles/InterfaceStyles.h"
#include "data/TableData.h"
#include "localization/R.h"
#include "sources/LabelSources.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/PressAction.h"
#include "toolkit/controls/RoundedClip.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/controls/TruncatingText.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/layouts/DockLayout.h"
#include "toolkit/rows/DataColumnResize.h"
#include "toolkit/rows/DataRowLayout.h"
#include "toolkit/rows/DataTableViewport.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Tamsel {

namespace {

// Reads a stored table and shows it in a dialog whose column heads choose the columns the label's
// fields may use. OpenTableView reads first, so an expected failure ends in a message and no
// window; otherwise it makes a TableView that belongs to the window. Fill gives the viewport the
// builders Header, Row, Refill and Release, which work from the same table_ and hidden_. A press
// on a head runs Toggle, which changes hidden_, stores it in LabelSources and calls Fill again, so
// that heads, cells and the count line follow.
constexpr double HiddenOpacity = 0.45;
// Puts a cell's text under the column's name: the head's margin of 4, its check box of 30 and the
// caption's own margin of 4 make 38. A change to one of them in Header needs the same change here.
constexpr double CellLeft = 38;
// The same as the right margin of the caption in Header, so that names and values end at one edge.
constexpr double CellRight = 12;

// Used for the head captions; the cells are faded through their own Opacity instead, which Refill
// can set again on a reused control.
void Faded(QWidget& widget, bool hidden)
{
    if (!hidden) {
        widget.setGraphicsEffect(nullptr);
        return;
    }
    // Qt hands the effect to the widget and deletes the one it had, so nothing has to be kept or
    // freed here.
    auto* effect = new QGraphicsOpacityEffect(&widget);
    effect->setOpacity(HiddenOpacity);
    widget.setGraphicsEffect(effect);
}

// The refusal text puts its own full stop after the error, so "Нет файла." and "Нет файла..." both
// come out as "Нет файла". Other closing marks stay, and an empty text stays empty.
std::string WithoutClosingStops(std::string text)
{
    while (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}

// Made with a bare new and parented to the window, so it lives exactly as long as the window does.
// The callbacks it hands out hold a plain this and rely on that.
class TableView final : public QObject {
public:
    // The order matters at the end: Fill writes to view_ and count_ and reads hidden_ and widths_,
    // so it can run only when all four are set.
    TableView(const TableViewWindow::Shell& shell, DialogWindow& window, TableData table, std::string id, const std::string& name)
        : QObject(&window), shell_(shell), context_(shell.Context), window_(&window), table_(std::move(table)), id_(std::move(id))
    {
        // Each name is kept once. Toggle erases a single match, so with {A, A} ticking column A
        // would leave one entry behind and the column still hidden.
        for (const std::string& hidden : shell_.Sources.HiddenColumns(id_)) {
            if (std::find(hidden_.begin(), hidden_.end(), hidden) == hidden_.end()) {
                hidden_.push_back(hidden);
            }
        }
        widths_ = ColumnWidths::Initial(table_);
        auto* body = new QWidget;
        auto* dock = new DockLayout(body);
        dock->Add(Footer(), DockSide::Bottom);
        count_ = new DesignKit::TokenText(context_, "TextMuted", QString(), 13);
        count_->setObjectName(QStringLiteral("table-view.count"));
        count_->SetAlignment(Qt::AlignRight);
        dock->Add(count_, DockSide::Bottom, {QMargins(20, 8, 20, 14)});
        view_ = new DataTableViewport(context_, "table-view.table", true, 0, TableViewWindow::MinimumColumn,
            TableViewWindow::RowHeight, shell_.Density);
        view_->StretchLast = true;
        // Keys a width by the column's name and not by its place. The key carries no table id, so
        // columns named alike in two tables share one key; an index outside the table gives an
        // empty key.
        view_->ColumnKey = [this](std::int32_t column) {
            const auto& columns = table_.Columns();
            return column >= 0 && column < static_cast<std::int32_t>(columns.size()) ? "table-view|" + columns[column] : std::string();
        };
        new RoundedClip(*view_, 7);
        dock->Add(DesignKit::ListFrame(context_, view_), DockSide::Top, {QMargins(20, 20, 20, 0)});
        UPanel* root = context_.Panel("table-view.root", name, body, "body");
        auto* stack = new QVBoxLayout(&window);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(root);
        Fill();
    }

private:
    QWidget* Footer()
    {
        // The handler copies the QPointer, which turns null when the window is destroyed, so a
        // late press does nothing.
        UButton* close = context_.Button("table-view.close", QStringLiteral("Закрыть"), [window = window_] {
            if (window) {
                window->close();
            }
        }, std::nullopt, "button", "primary", 28);
        Dialogs::FitAction(*close);
        auto* footer = new QWidget;
        auto* stack = new QVBoxLayout(footer);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        stack->addWidget(DesignKit::Divider(context_, false));
        auto* strip = new QWidget;
        strip->setFixedHeight(56);
        auto* line = new QHBoxLayout(strip);
        line->setContentsMargins(20, 0, 20, 0);
        line->addStretch(1);
        line->addWidget(close, 0, Qt::AlignVCenter);
        stack->addWidget(strip);
        return footer;
    }

    // Takes an index that must lie within the table's columns. The match is by name, so columns
    // with the same name are hidden and shown together.
    bool Hidden(std::int32_t column) const
    {
        const std::string& name = table_.Columns()[static_cast<std::size_t>(column)];
        return std::find(hidden_.begin(), hidden_.end(), name) != hidden_.end();
    }

    // Counts over the table's columns and not from the size of hidden_, because the stored list
    // may name columns this table does not have. With five columns and {A, X} hidden, where X is
    // not in the table, the answer is 4.
    std::size_t ShownColumns() const
    {
        std::size_t shown = 0;
        for (std::int32_t column = 0; column < static_cast<std::int32_t>(table_.Columns().size()); ++column) {
            shown += Hidden(column) ? 0 : 1;
        }
        return shown;
    }

    // Reached from the check box and from the column's name alike. A hidden column is always
    // allowed back; only hiding one is subject to the limit.
    void Toggle(std::int32_t column)
    {
        const std::string name = table_.Columns()[static_cast<std::size_t>(column)];
        if (const auto found = std::find(hidden_.begin(), hidden_.end(), name); found != hidden_.end()) {
            hidden_.erase(found);
        } else if (ShownColumns() < 2) {
            // The column is itself still shown at this point, so a count below 2 means it is the
            // last one. The return comes before anything is stored or redrawn.
            shell_.ShowDataMessage("Хотя бы один столбец должен остаться в полях");
            return;
        } else {
            hidden_.push_back(name);
        }
        // Stored before the data panel is refreshed, so that whatever the panel reads from the
        // label's sources already has the new list.
        shell_.Sources.SetHiddenColumns(id_, hidden_);
        Fill();
        shell_.RefreshDataPanel();
    }

    // Builds heads only for the columns the viewport passes in. They are placed by the X and width
    // given there, not by a layout, so that they line up with the cells of the rows.
    QWidget* Header(const std::vector<DataTableColumn>& columns)
    {
        auto* strip = new QWidget;
        const double height = view_->RowHeight();
        for (const DataTableColumn& column : columns) {
            // The index in the table, not the place among the columns passed in; ids, names and
            // the toggle all go by it.
            const std::int32_t index = column.Index;
            const std::string id = "table-view.head.c" + std::to_string(index);
            const QString name = QString::fromStdString(table_.Columns()[static_cast<std::size_t>(index)]);
            const bool hidden = Hidden(index);
            auto* cell = new QWidget(strip);
            cell->setGeometry(static_cast<int>(column.X), 0, static_cast<int>(column.Width), static_cast<int>(height));
            auto* line = new QHBoxLayout(cell);
            line->setContentsMargins(4, 0, 0, 0);
            line->setSpacing(0);
            UButton* box = context_.Button(id, name, [this, index] { Toggle(index); }, std::nullopt, "toggle", "checkbox", height);
            box->CheckBox = true;
            box->ShowCaption = false;
            box->SetSelected(!hidden);
            box->setFixedWidth(30);
            box->setToolTip(hidden ? QStringLiteral("Показать столбец в полях этикетки") : QStringLiteral("Скрыть столбец из полей этикетки"));
            line->addWidget(box);
            auto* caption = new DesignKit::TokenText(context_, "TextMuted", name, 12);
            caption->SetWeight(400);
            caption->setObjectName(QString::fromStdString(id + ".name"));
            caption->setContentsMargins(4, 0, 12, 0);
            QFont font = caption->font();
            font.setStrikeOut(hidden);
            caption->setFont(font);
            Faded(*caption, hidden);
            // Makes the name do the same as the box, so the whole head apart from the grip can be
            // pressed.
            new PressAction(*caption, [this, index] { Toggle(index); });
            line->addWidget(caption, 1, Qt::AlignVCenter);
            // A stretched column gets no grip. On the others the grip covers the last 8 pixels of
            // the cell, from 92 to 100 in a column 100 wide, which the caption's right margin of
            // 12 keeps free of text.
            if (!view_->Stretched(index)) {
                DataColumnResize* grip = view_->ResizeHandle(id + ".resize", index);
                grip->setParent(cell);
                grip->setGeometry(static_cast<int>(column.Width) - 8, 0, 8, static_cast<int>(height));
            }
        }
        // Lies on the strip's last pixel line, at 31 for a height of 32, and runs the width of the
        // view's body, past the last column if the columns end earlier.
        QWidget* divider = DesignKit::Divider(context_, false);
        divider->setParent(strip);
        divider->setGeometry(0, static_cast<int>(height) - 1, static_cast<int>(view_->Body().width()), 1);
        return context_.Panel("table-view.header", "Столбцы", strip, "body");
    }

    // Makes a row's control from nothing. Refill brings an existing one to the same state, so an
    // id, a look or an inset changed here has to be changed there too.
    QWidget* Row(std::int32_t row, const std::vector<DataTableColumn>& columns)
    {
        auto* inner = new QWidget;
        const double height = view_->RowHeight();
        const auto& cells = table_.Rows()[static_cast<std::size_t>(row)];
        const std::string rowId = "table-view.rows.r" + std::to_string(row);
        for (const DataTableColumn& column : columns) {
            // A row may hold fewer cells than the table has columns; the places it lacks are shown
            // as empty text.
            const auto at = static_cast<std::size_t>(column.Index);
            UZiver* text = context_.Ziver(rowId + ".c" + std::to_string(column.Index),
                QString::fromStdString(at < cells.size() ? cells[at] : std::string()), "", std::nullopt, "rowCaption");
            text->Opacity = Hidden(column.Index) ? HiddenOpacity : 1;
            DataRowLayout::AddCell(*inner, *text, Inset(column), height);
        }
        // The last row has no line: of three rows, index 2 gives 2 + 1 < 3, which is false. Refill
        // depends on this difference when it decides whether a control fits.
        if (row + 1 < static_cast<std::int32_t>(table_.Rows().size())) {
            QWidget* divider = DesignKit::RowLine(context_, 12, 12);
            divider->setParent(inner);
            divider->setGeometry(0, static_cast<int>(height) - 1, static_cast<int>(view_->Body().width()), 1);
        }
        return context_.Panel(rowId, "Строка " + std::to_string(row + 1), inner, "body");
    }

    // A row's control shown for another row: its cells, in the columns' order, take the row's texts
    // and ids; a control with or without the divider the row needs is not reused.
    bool Refill(QWidget& control, std::int32_t row, const std::vector<DataTableColumn>& columns)
    {
        // All the checks come before the first change, so a control that is refused is left as it
        // was.
        const std::vector<TruncatingText*> texts = DataRowLayout::CellTexts(control);
        auto* panel = dynamic_cast<UPanel*>(&control);
        const QList<QWidget*> parts = control.findChildren<QWidget*>();
        // The divider is known by its type alone. A TokenBox put into a row for another purpose
        // would be taken for the divider and upset the reuse.
        const bool hasDivider = std::any_of(
            parts.begin(), parts.end(), [](QWidget* part) { return dynamic_cast<DesignKit::TokenBox*>(part) != nullptr; });
        const bool divider = row + 1 < static_cast<std::int32_t>(table_.Rows().size());
        // Equal counts let texts[at] and columns[at] be paired below, and the check that each text
        // is a UZiver is what permits the static_cast there.
        if (!panel || texts.size() != columns.size() || hasDivider != divider
            || std::any_of(texts.begin(), texts.end(), [](TruncatingText* text) { return !dynamic_cast<UZiver*>(text); })) {
            return false;
        }
        const std::string rowId = "table-view.rows.r" + std::to_string(row);
        // The control takes the new row's id as well as its texts, so that a control made for r5
        // and shown as r40 is found, and kept by Release, under r40.
        panel->Binding().Rename(UiContext::Describe(rowId, "Строка " + std::to_string(row + 1), "panel", "body", std::nullopt));
        const double height = view_->RowHeight();
        const auto& cells = table_.Rows()[static_cast<std::size_t>(row)];
        for (std::size_t at = 0; at < columns.size(); ++at) {
            const DataTableColumn& column = columns[at];
            const auto index = static_cast<std::size_t>(column.Index);
            const QString value = QString::fromStdString(index < cells.size() ? cells[index] : std::string());
            auto& text = static_cast<UZiver&>(*texts[at]);
            text.Binding().Rename(UiContext::Describe(
                rowId + ".c" + std::to_string(column.Index), value.toStdString(), "rowCaption", "", std::nullopt));
            // Set again each time, as the control may come from before a toggle or stand for
            // another column now.
            text.Opacity = Hidden(column.Index) ? HiddenOpacity : 1;
            DataRowLayout::RefillCell(text, value, Inset(column), height);
            // Opacity is a plain field, so the repaint is asked for here, even where the text is
            // the same as before.
            text.update();
        }
        return true;
    }

    // Under the column's name: past the head's check box, short of the next column.
    static DataTableColumn Inset(const DataTableColumn& column)
    {
        // A column at 100 and 120 wide gives a text at 138 and 70 wide. One narrower than 50 would
        // come out negative, so the width stops at 0.
        return {column.Index, column.X + CellLeft, std::max(0.0, column.Width - CellLeft - CellRight)};
    }

    // The rows and header cells realised now are the ones whose dynamic looks stay: those of rows
    // and cells that left the view are dropped, so that the catalogue does not grow with every row
    // ever shown.
    void Release(const std::vector<std::int32_t>& rows, const std::vector<std::int32_t>& columns)
    {
        // A row's cells and a head's grip are kept with the row or the head.
        std::vector<std::string> rowIds;
        // The ids must be spelled as Header and Row spell them; otherwise the looks of rows still
        // in view would be pruned with the rest.
        std::vector<std::string> headIds;
        for (const std::int32_t column : columns) {
            headIds.push_back("table-view.head.c" + std::to_string(column));
        }
        for (const std::int32_t row : rows) {
            rowIds.push_back("table-view.rows.r" + std::to_string(row));
        }
        context_.Styles().PruneDynamic("table-view.rows.", rowIds);
        context_.Styles().PruneDynamic("table-view.head.", headIds);
    }

    // Runs once from the constructor and again after each toggle. The viewport gets all its
    // builders anew, so heads and cells are brought in line with hidden_.
    void Fill()
    {
        const std::size_t count = table_.Columns().size();
        // Until the view holds one width for each column, widths_ keeps the initial values.
        if (view_->Widths().size() == count && count > 0) {
            // Widths the user dragged survive a toggle.
            widths_ = view_->Widths();
        }
        // The viewport takes a remembered width per column key and holds every width to the minimum.
        view_->Set(static_cast<std::int32_t>(table_.Rows().size()), 0, widths_,
            [this](const std::vector<DataTableColumn>& columns) { return Header(columns); },
            [this](std::int32_t row, const std::vector<DataTableColumn>& columns) { return Row(row, columns); },
            [this](const std::vector<std::int32_t>& rows, const std::vector<std::int32_t>& columns) { Release(rows, columns); },
            [this](QWidget& control, std::int32_t row, const std::vector<DataTableColumn>& columns) {
                return Refill(control, row, columns);
            });
        // Rows are counted over the whole table, not over those realised in the view.
        count_->SetText(QString::fromStdString(TableViewWindow::CountLine(table_.Rows().size(), ShownColumns(), count)));
    }

    // A copy: the window may outlive the call that opened it by a turn of the event loop.
    TableViewWindow::Shell shell_;
    // The shell holds references, so its copy still reaches the caller's context, owner and
    // sources; they must outlive the window.
    UiContext& context_;
    QPointer<DialogWindow> window_;
    // Not changed after construction, so the column and row indices held by callbacks and ids stay
    // valid.
    TableData table_;
    std::string id_;
    // Names without duplicates, in the order they were hidden. Names this table lacks are kept and
    // stored back with the others.
    std::vector<std::string> hidden_;
    std::vector<double> widths_;
    DataTableViewport* view_ = nullptr;
    DesignKit::TokenText* count_ = nullptr;
};

}

std::string TableViewWindow::CountLine(std::size_t rows, std::size_t shown, std::size_t columns)
{
    return "Строк: " + std::to_string(rows) + " · в полях этикетки столбцов: " + std::to_string(shown) + " из "
        + std::to_string(columns);
}

// The shell and the item are taken by value, because the coroutine goes on after a suspension,
// when a caller's temporaries may be gone.
QCoro::Task<> TableViewWindow::OpenTableView(Shell shell, Orvane::Core::Json item)
{
    // Left empty by a failed read, which is how the code below tells the two outcomes apart; error
    // has a meaning only then.
    std::optional<TableData> table;
    std::string error;
    try {
        table = shell.Read(item);
    } catch (...) {
        // Only failures that ExpectedFailure knows become a message; others leave through the
        // returned task to whoever awaits it.
        if (!ExpectedFailure::Is(std::current_exception())) {
            throw;
        }
        // The text is taken here because the exception is current only inside the handler. The
        // message itself waits until after it, since co_await is not allowed in a catch block.
        error = R::Error(std::current_exception());
    }
    const std::string name = shell.SourceName(item);
    // A missing id, or one that is not a string, gives an empty id and no exception.
    const auto found = item.find("id");
    const std::string id = found != item.end() && found->is_string() ? found->get<std::string>() : std::string();
    if (!table) {
        std::string text = "Не удалось прочитать таблицу «" + name + "».\n" + WithoutClosingStops(error)
            + ". Проверьте, что файл на месте, и откройте таблицу снова.";
        std::optional<std::string> title = "Открыть таблицу";
        std::string button = "Понятно";
        co_await Dialogs::Message(shell.Context, &shell.Owner, std::move(text), std::move(title), std::move(button));
        co_return;
    }
    // The window opens 120 smaller than its owner, within limits: an owner 1000 wide gives 880,
    // one of 700 gives 640 and one of 1600 gives 1040. The height works alike between 520 and 720.
    const int width = std::clamp(shell.Owner.width() - 120, 640, 1040);
    const int height = std::clamp(shell.Owner.height() - 120, 520, 720);
    std::unique_ptr<DialogWindow> window = Dialogs::Create(shell.Context, WindowId, name, width, height);
    window->setMinimumSize(560, 400);
    Dialogs::CloseOnly(*window);
    // Has to come before the window is moved away below. The window owns the object, and the table
    // is moved out of the optional, which is not read again.
    new TableView(shell, *window, std::move(*table), id, name);
    co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), &shell.Owner);
}

}
