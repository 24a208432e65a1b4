// The connect dialog's window: its upper part, the preview, the counts and banners, the footer,
// and reading another sheet.
#include "datapanel/ConnectTableDialog.h"

#include "appcore/host/faults/ExpectedFailure.h"
#include "appearance/styles/InterfaceStyles.h"
#include "datapanel/ConnectState.h"
#include "datapanel/TableFileRead.h"
#include "datapanel/TableFiles.h"
#include "localization/R.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/OnWorker.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/PressAction.h"
#include "toolkit/controls/RoundedClip.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/controls/TruncatingText.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/formkit/DataWindowChrome.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/layouts/DockLayout.h"
#include "toolkit/rows/DataColumnResize.h"
#include "toolkit/rows/DataRowLayout.h"
#include "toolkit/rows/DataTableViewport.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QEvent>
#include <QFuture>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QVBoxLayout>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

namespace Tamsel {
namespace {

// Passed to the view once, at construction; Header, Row and Refill ask view_->RowHeight() instead,
// so their cells follow the height the view reports.
constexpr double ConnectRowHeight = 32;
constexpr double ConnectMinimumColumn = 70;
constexpr double UnchosenOpacity = 0.45;

// Installs a vertical layout on the host, which then owns it. The margins are zeroed because a new
// layout otherwise takes the style's default ones, which would add to the margins given to the
// dock.
QVBoxLayout* Stack(QWidget* host, int spacing)
{
    auto* stack = new QVBoxLayout(host);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    return stack;
}

// The host's new content measured again by the dock around it.
void Relayout(QWidget& host)
{
    host.updateGeometry();
    // Invalidating drops the sizes the outer layout has cached from the old content. A host
    // without a parent, or whose parent has no layout, gets no more than updateGeometry().
    if (QWidget* around = host.parentWidget(); around != nullptr && around->layout() != nullptr) {
        around->layout()->invalidate();
    }
}

// Builds the dialog's content and keeps it in step with the shared ConnectState. User actions
// change the state first and then call Fill, which hands the table to the view again, rebuilds the
// counts and banners and enables or disables the OK button; FillTop rebuilds the part above the
// table. Reload is the one path that suspends, so it checks after the wait that this object still
// exists and that its request is still the latest. The object is a child of the dialog window and
// dies with it.
class ConnectTableWindow final : public QObject {
public:
    ConnectTableWindow(UiContext& context, DialogWindow& window, std::shared_ptr<ConnectState> state, DensityManager* density)
        : QObject(&window), context_(context), window_(&window), state_(std::move(state))
    {
        auto* body = new QWidget;
        auto* dock = new DockLayout(body);
        // Footer() also sets ok_, and Fill() uses ok_, below_ and view_ without null checks, so
        // the two fill calls must stay at the end of the constructor.
        dock->Add(Footer(), DockSide::Bottom);
        below_ = new QWidget;
        Stack(below_, 8);
        dock->Add(below_, DockSide::Bottom, {QMargins(20, 10, 20, 6)});
        top_ = new QWidget;
        Stack(top_, 8);
        dock->Add(top_, DockSide::Top, {QMargins(20, 16, 20, 10)});
        view_ = new DataTableViewport(context_, "data-connect.table", true, 0, ConnectMinimumColumn, ConnectRowHeight, density);
        // The key is built from the column's title, not its position: "Price" gives
        // "data-connect|Price" wherever it stands. An index past the table's columns gives an
        // empty key. The lambda holds its own share of the state, so it does not depend on this
        // object.
        view_->ColumnKey = [state = state_](std::int32_t column) {
            const auto& columns = state->Table.Columns();
            return column < static_cast<std::int32_t>(columns.size()) ? "data-connect|" + columns[column] : std::string();
        };
        new RoundedClip(*view_, 7);
        dock->Add(DesignKit::ListFrame(context_, view_), DockSide::Top, {QMargins(20, 0, 20, 0)});
        UPanel* root = context_.Panel("data-connect.root", "Подключить таблицу", body, "body");
        Stack(&window, 0)->addWidget(root);
        FillTop();
        Fill();
    }

private:
    QWidget* Footer()
    {
        UButton* cancel = context_.Button("data-connect.cancel", QStringLiteral("Отмена"), [window = window_] {
            if (window) {
                window->close();
            }
        });
        ok_ = context_.Button("data-connect.ok", QStringLiteral("Подключить"), [this] {
            // Checked again on the click although Fill sets the enabled state. "ok" is the answer
            // that Show's caller receives; closing through the cancel button gives no such answer.
            if (state_->CanConnect() && window_) {
                window_->Answer("ok");
            }
        }, std::nullopt, "button", "primary", 28);
        for (UButton* action : {cancel, ok_}) {
            Dialogs::FitAction(*action);
        }
        auto* footer = new QWidget;
        QVBoxLayout* stack = Stack(footer, 0);
        stack->addWidget(DesignKit::Divider(context_, false));
        stack->addWidget(DesignKit::Footer(nullptr, cancel, ok_, true));
        return footer;
    }

    // Rebuilds the part above the table from the state. It runs at construction, after the watch
    // box is toggled and when a read brings a different list of sheets. A rebuild replaces the
    // sheet button too, which is why Reload avoids it when the list is unchanged.
    void FillTop()
    {
        WindowKit::Swap(*top_, [this] {
            auto* part = new QWidget;
            QVBoxLayout* stack = Stack(part, 8);
            const bool named = state_->DisplayName.has_value();
            // Without a display name the row shows the file name with its extension, so
            // "/data/prices.xlsx" reads "prices.xlsx", while ConnectState::Name() would give
            // "prices".
            auto* file = new DesignKit::TokenText(context_, "Text",
                QString::fromStdString(named ? *state_->DisplayName : std::filesystem::path(state_->Path).filename().string()), 14);
            QWidget* fileRow = WindowKit::Row(context_, "data-connect.file", named ? QStringLiteral("Источник") : QStringLiteral("Файл"),
                file, QString(), 190, true);
            fileRow->setMinimumHeight(28);
            stack->addWidget(fileRow);
            if (!state_->GivenFile) {
                stack->addWidget(WindowKit::Check(context_, "data-connect.watch", QStringLiteral("Обновлять, когда файл изменится"),
                    state_->Watch, [this] {
                        state_->Watch = !state_->Watch;
                        FillTop();
                    }));
            }
            // One sheet leaves nothing to pick, and a CSV has an empty list, so in both cases no
            // sheet button is made and sheetButton_ stays or becomes null.
            if (state_->SheetNames.size() > 1) {
                stack->addWidget(WindowKit::Row(context_, "data-connect.sheet.row", QStringLiteral("Лист"), SheetButton(), QString(), 190, false));
            }
            auto* heading = new DesignKit::TokenText(context_, "Text", QStringLiteral("Таблица целиком"), 15);
            heading->SetWeight(600);
            stack->addWidget(heading);
            return part;
        });
        Relayout(*top_);
    }

    UButton* SheetButton()
    {
        // The click handler needs the button it belongs to, which does not exist yet when the
        // handler is written. The shared pointer is captured empty and filled once the button is
        // made; the QPointer inside turns null if a rebuild of the top deletes the button.
        auto anchor = std::make_shared<QPointer<UButton>>();
        UButton* button = context_.Async("data-connect.sheet", QString::fromStdString(state_->Sheet),
            [this, anchor]() -> QCoro::Task<> {
                if (!*anchor || !window_) {
                    co_return;
                }
                std::vector<DataWindowChrome::PickEntry> entries;
                for (const std::string& name : state_->SheetNames) {
                    entries.emplace_back(name, name);
                }
                std::string prefix = "data-connect.sheet.menu";
                QCoro::Task<std::optional<std::string>> picking
                    = DataWindowChrome::Pick(*window_, **anchor, context_, std::move(prefix), std::move(entries));
                const std::optional<std::string> picked = co_await std::move(picking);
                // The window can go away while the menu is open, so it is tested again after the
                // wait. Dismissing the menu without a choice changes nothing.
                if (picked && window_) {
                    // Reload is not awaited here, so this task does not wait for the file to be
                    // read and another sheet can be picked meanwhile. Reload's generation number
                    // settles which result counts.
                    ExceptionFence::Guard(context_, window_.data(), Reload(*picked));
                }
            });
        *anchor = button;
        button->setFixedWidth(260);
        sheetButton_ = button;
        return button;
    }

    // Another sheet read on a worker; only the latest request's result is shown.
    QCoro::Task<> Reload(std::string sheet)
    {
        state_->Sheet = sheet;
        // With two quick picks the first read holds generation 1 and the second 2. When the first
        // finishes it finds 2 in the state and returns without touching anything, whichever read
        // ends first.
        const std::int64_t generation = ++state_->ReadGeneration;
        state_->Ready = false;
        if (sheetButton_) {
            sheetButton_->SetZiver(QString::fromStdString(sheet));
        }
        // Shows the pending state before the wait: the previous table stays visible, but Ready is
        // false, so the OK button is disabled and the formula note is gone.
        Fill();
        // Kept in the coroutine's own frame, so it can be tested after the wait even if this
        // object has been destroyed. The test below must check it before reading state_, which is
        // a member.
        const QPointer<QObject> alive = this;
        std::optional<TableFileRead::Read> read;
        std::optional<std::string> error;
        try {
            QFuture<TableFileRead::Read> reading
                = OnWorker([path = state_->Path, sheet] { return TableFileRead::ForConnecting(path, sheet); });
            read = co_await TakenWhenDone(std::move(reading));
        } catch (...) {
            // Expected failures become the text of the error banner. Others are rethrown and leave
            // through the ExceptionFence::Guard that wraps this call.
            if (!ExpectedFailure::Is(std::current_exception())) {
                throw;
            }
            error = R::Error(std::current_exception());
        }
        if (!alive || generation != state_->ReadGeneration) {
            co_return;
        }
        // The top is made again only for another list of sheets: a sheet menu the user opened
        // meanwhile stays open on its button.
        const bool sheetsChanged = read && read->SheetNames != state_->SheetNames;
        if (read) {
            // Moving the names out empties the read's list, so the comparison for sheetsChanged
            // has to come first. From Take to Fill there must be no co_await: the view still holds
            // the old row count, while Row would index the new table with it.
            state_->SheetNames = std::move(read->SheetNames);
            state_->Take(std::move(read->Table));
        }
        // A successful read stores none here, which clears an earlier banner. After a failure the
        // old table stays on screen, but connecting remains off until a later read succeeds.
        state_->ReadError = error;
        state_->Ready = read.has_value();
        if (sheetsChanged) {
            FillTop();
        }
        Fill();
    }

    void Toggle(std::int32_t column)
    {
        // erase returns the number of elements removed, so 0 means the column was not chosen and
        // is added. From {0, 1, 2}, toggling 1 gives {0, 2}, and toggling it again restores {0, 1,
        // 2}.
        if (!state_->Chosen.erase(column)) {
            state_->Chosen.insert(column);
        }
        Fill();
    }

    bool Chosen(std::int32_t column) const { return state_->Chosen.contains(column); }

    // Builds the strip of column heads at the positions the view has computed. The check box and
    // the caption beside it both call Toggle, so a click on either chooses or drops the column.
    QWidget* Header(const std::vector<DataTableColumn>& columns)
    {
        auto* strip = new QWidget;
        const double height = view_->RowHeight();
        for (const DataTableColumn& column : columns) {
            const std::string id = "data-connect.head.c" + std::to_string(column.Index);
            const QString name = QString::fromStdString(state_->Table.Columns()[column.Index]);
            auto* cell = new QWidget(strip);
            cell->setGeometry(static_cast<int>(column.X), 0, static_cast<int>(column.Width), static_cast<int>(height));
            auto* line = new QHBoxLayout(cell);
            // The right margin of 8 keeps the caption clear of the resize grip, which lies outside
            // this layout. In a column 110 wide the box takes 4 to 34, the caption 34 to 102 and
            // the grip 102 to 110.
            line->setContentsMargins(4, 0, 8, 0);
            line->setSpacing(0);
            const std::int32_t index = column.Index;
            UButton* box = context_.Button(id, name, [this, index] { Toggle(index); }, std::nullopt, "toggle", "checkbox", 26);
            box->CheckBox = true;
            box->ShowCaption = false;
            box->SetSelected(Chosen(index));
            box->setFixedWidth(30);
            box->setToolTip(Chosen(index) ? QStringLiteral("Не подключать этот столбец") : QStringLiteral("Подключить этот столбец"));
            line->addWidget(box);
            UZiver* caption = context_.Ziver(id + ".name", name, "secondary", std::nullopt, "caption");
            caption->Opacity = Chosen(index) ? 1 : UnchosenOpacity;
            new PressAction(*caption, [this, index] { Toggle(index); });
            line->addWidget(caption, 1);
            if (!view_->Stretched(index)) {
                DataColumnResize* grip = view_->ResizeHandle(id + ".resize", index);
                grip->setParent(cell);
                grip->setGeometry(static_cast<int>(column.Width) - 8, 0, 8, static_cast<int>(height));
            }
        }
        return context_.Panel("data-connect.header", "Столбцы", strip, "tableHeader");
    }

    // Builds the control for one row. The row number must lie within the table, as it is used as
    // an index unchecked, but a row may hold fewer cells than there are columns: the missing ones
    // are shown as empty text.
    QWidget* Row(std::int32_t row, const std::vector<DataTableColumn>& columns)
    {
        auto* inner = new QWidget;
        const double height = view_->RowHeight();
        const auto& cells = state_->Table.Rows()[static_cast<std::size_t>(row)];
        for (const DataTableColumn& column : columns) {
            const auto at = static_cast<std::size_t>(column.Index);
            UZiver* text = context_.Ziver("data-connect.rows.r" + std::to_string(row) + ".c" + std::to_string(column.Index),
                QString::fromStdString(at < cells.size() ? cells[at] : std::string()), "", std::nullopt, "rowCaption");
            text->Opacity = Chosen(column.Index) ? 1 : UnchosenOpacity;
            DataRowLayout::AddCell(*inner, *text, column, height);
        }
        if (row + 1 < static_cast<std::int32_t>(state_->Table.Rows().size())) {
            QWidget* divider = DesignKit::RowLine(context_, 0, 0);
            divider->setParent(inner);
            // The width of 1048576 pixels outruns the row however wide it becomes, and the parent
            // clips the rest, so the line needs no resizing. With a height of 32 it lies at y =
            // 31.
            divider->setGeometry(0, static_cast<int>(height) - 1, 1 << 20, 1);
        }
        return context_.Panel("data-connect.rows.r" + std::to_string(row), "Строка " + std::to_string(row + 1), inner, "tableBase");
    }

    // A row's control shown for another row: its cells, in the columns' order, take the row's texts
    // and ids; a control with or without the divider the row needs is not reused.
    bool Refill(QWidget& control, std::int32_t row, const std::vector<DataTableColumn>& columns)
    {
        const std::vector<TruncatingText*> texts = DataRowLayout::CellTexts(control);
        auto* panel = dynamic_cast<UPanel*>(&control);
        const QList<QWidget*> parts = control.findChildren<QWidget*>();
        const bool hasDivider = std::any_of(
            parts.begin(), parts.end(), [](QWidget* part) { return dynamic_cast<DesignKit::TokenBox*>(part) != nullptr; });
        const bool divider = row + 1 < static_cast<std::int32_t>(state_->Table.Rows().size());
        // The tests come before the first change, so a refused control is left as it was. In a
        // table of 100 rows the control of row 99 has no divider and is refused for row 40, and
        // the reverse. The static_cast in the loop relies on the type test here.
        if (!panel || texts.size() != columns.size() || hasDivider != divider
            || std::any_of(texts.begin(), texts.end(), [](TruncatingText* text) { return !dynamic_cast<UZiver*>(text); })) {
            return false;
        }
        const std::string rowId = "data-connect.rows.r" + std::to_string(row);
        panel->Binding().Rename(UiContext::Describe(rowId, "Строка " + std::to_string(row + 1), "panel", "tableBase", std::nullopt));
        const double height = view_->RowHeight();
        const auto& cells = state_->Table.Rows()[static_cast<std::size_t>(row)];
        for (std::size_t at = 0; at < columns.size(); ++at) {
            const DataTableColumn& column = columns[at];
            const auto index = static_cast<std::size_t>(column.Index);
            const QString value = QString::fromStdString(index < cells.size() ? cells[index] : std::string());
            auto& text = static_cast<UZiver&>(*texts[at]);
            text.Binding().Rename(UiContext::Describe(
                rowId + ".c" + std::to_string(column.Index), value.toStdString(), "rowCaption", "", std::nullopt));
            text.Opacity = Chosen(column.Index) ? 1 : UnchosenOpacity;
            DataRowLayout::RefillCell(text, value, column, height);
            text.update();
        }
        return true;
    }

    // Passes the style service the ids belonging to the given rows and columns, spelled exactly as
    // Header, Row and Refill spell them; a new id pattern there has to be added here. Rows {5, 6}
    // with columns {0, 2} give four cell ids and two row ids, plus six for the heads.
    void Prune(const std::vector<std::int32_t>& rows, const std::vector<std::int32_t>& columns)
    {
        std::vector<std::string> rowIds;
        std::vector<std::string> headIds;
        for (const std::int32_t column : columns) {
            const std::string head = "data-connect.head.c" + std::to_string(column);
            headIds.insert(headIds.end(), {head, head + ".name", head + ".resize"});
            for (const std::int32_t row : rows) {
                rowIds.push_back("data-connect.rows.r" + std::to_string(row) + ".c" + std::to_string(column));
            }
        }
        for (const std::int32_t row : rows) {
            rowIds.push_back("data-connect.rows.r" + std::to_string(row));
        }
        context_.Styles().PruneDynamic("data-connect.rows.", rowIds);
        context_.Styles().PruneDynamic("data-connect.head.", headIds);
    }

    // Brings the view, the counts, the banners and the OK button in line with the state. Call it
    // after a change to the table, the chosen columns, Ready or ReadError.
    void Fill()
    {
        const std::size_t count = state_->Table.Columns().size();
        // Take clears the state's widths, so a new table is measured afresh even when it has as
        // many columns as the last one. Without that, a sheet of 5 columns would inherit the
        // widths dragged on another sheet of 5.
        if (state_->Widths.size() != count || view_->Widths().size() != count) {
            state_->Widths = ConnectState::ColumnWidths(state_->Table);
        } else {
            // Widths the user dragged survive toggling columns.
            state_->Widths = view_->Widths();
        }
        // The callbacks copy nothing from the table: they read the state when the view calls them,
        // so the row count given here has to match the table until the next Fill.
        view_->Set(static_cast<std::int32_t>(state_->Table.Rows().size()), 0, state_->Widths,
            [this](const std::vector<DataTableColumn>& columns) { return Header(columns); },
            [this](std::int32_t row, const std::vector<DataTableColumn>& columns) { return Row(row, columns); },
            [this](const std::vector<std::int32_t>& rows, const std::vector<std::int32_t>& columns) { Prune(rows, columns); },
            [this](QWidget& control, std::int32_t row, const std::vector<DataTableColumn>& columns) {
                return Refill(control, row, columns);
            });
        WindowKit::Swap(*below_, [this, count] {
            auto* part = new QWidget;
            QVBoxLayout* stack = Stack(part, 8);
            auto* counts = new DesignKit::TokenText(context_, "TextMuted",
                QStringLiteral("Строк: %1 · подключено столбцов: %2 из %3")
                    .arg(state_->Table.Rows().size())
                    .arg(state_->Chosen.size())
                    .arg(count),
                13);
            counts->setObjectName(QStringLiteral("data-connect.counts"));
            stack->addWidget(counts);
            const auto banner = [&](const std::string& id, bool error, const std::string& text) {
                auto* made = new DesignKit::Banner(context_, error, QString::fromStdString(text));
                made->setObjectName(QString::fromStdString(id));
                stack->addWidget(made);
            };
            if (state_->Chosen.empty()) {
                banner("data-connect.none", false, "Выберите хотя бы один столбец.");
            }
            if (state_->ReadError) {
                banner("data-connect.error", true, *state_->ReadError);
            }
            // While a read is pending or has failed, the table on screen is not the selected
            // sheet's, so a note about its formulas would mislead.
            if (state_->Ready) {
                if (const std::optional<std::string> note = TableFiles::FormulaNote(state_->Table)) {
                    banner("data-connect.formulas", false, *note);
                }
            }
            return part;
        });
        Relayout(*below_);
        ok_->setEnabled(state_->CanConnect());
    }

    UiContext& context_;
    // Becomes null when the window is destroyed, which the button handlers and the sheet menu test
    // before using it.
    QPointer<DialogWindow> window_;
    std::shared_ptr<ConnectState> state_;
    // The two hosts live as long as the window's content; FillTop and Fill exchange what is inside
    // them, so these pointers stay valid across rebuilds.
    QWidget* top_ = nullptr;
    QWidget* below_ = nullptr;
    DataTableViewport* view_ = nullptr;
    UButton* ok_ = nullptr;
    // Remade with the top part and absent when there is no choice of sheets, hence a guarded
    // pointer that Reload tests before use.
    QPointer<UButton> sheetButton_;
};

}

QCoro::Task<std::optional<std::string>> ConnectTableDialog::Show(
    UiContext& context, QWidget& owner, std::shared_ptr<ConnectState> state, DensityManager* density)
{
    // Leaves 120 pixels of the owner around the dialog within fixed bounds. An owner of 1000 by
    // 700 gives 880 by 580; one of 1920 by 1080 is held to 1040 by 720; one 700 wide still gets
    // 640.
    const int width = std::clamp(owner.width() - 120, 640, 1040);
    const int height = std::clamp(owner.height() - 120, 520, 720);
    std::unique_ptr<DialogWindow> window = Dialogs::Create(context, WindowId, "Подключить таблицу", width, height);
    window->setMinimumSize(560, 440);
    Dialogs::CloseOnly(*window);
    // The window owns the object through its QObject parent, so no pointer is kept. It has to be
    // created before the window is moved into the call below.
    new ConnectTableWindow(context, *window, std::move(state), density);
    co_return co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), &owner);
}

}
