// The orders window: the connection's orders re-read on every refill, the rows with their
// "Получить", and the order dialog opened from its footer.
#include "markingsystem/OrderListWindow.h"

#include "appcore/printing/PrintClock.h"
#include "markingsystem/OrderDialog.h"
#include "markingsystem/OrderLayout.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/layouts/DockLayout.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/rows/ListColumns.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QPointer>
#include <QVBoxLayout>

#include <cstdio>

namespace Tamsel {
namespace {

using CodeOrders::HonestOrders;

// "dd.MM HH:mm" in local time.
QString LocalMoment(std::int64_t unixMilliseconds)
{
    using namespace std::chrono;
    // Rounded down to whole seconds, then shifted by the offset valid at that very instant, so an
    // order keeps its own local time when the offset changes later. The day is cut from the
    // shifted value: 79,200,000 ms is 22:00 on 1 January, and with an offset of +3 h it becomes
    // "02.01 01:00".
    const sys_seconds instant = floor<seconds>(sys_time<milliseconds>(milliseconds(unixMilliseconds)));
    const sys_seconds local = instant + PrintClock::LocalOffset(instant);
    const year_month_day date(floor<days>(local));
    const hh_mm_ss<seconds> time(local - floor<days>(local));
    char text[24];
    std::snprintf(text, sizeof text, "%02u.%02u %02d:%02d", static_cast<unsigned>(date.day()), static_cast<unsigned>(date.month()),
        static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()));
    return QString::fromLatin1(text);
}

// The content of the orders window. It holds no orders between refills: Refill reads the store and
// builds the rows, each unfinished row starts Fetch with its own copy of the order, and NewOrder
// passes Refill to the order dialog as its refresh. What is shown therefore changes only through
// Refill.
class OrderList final : public QObject {
public:
    OrderList(UiContext& context, DialogWindow& window, OrderConnection connection, OrderWaiting waiting)
        : QObject(&window), context_(context), window_(&window), connection_(std::move(connection)), waiting_(std::move(waiting))
    {
        auto* body = new QWidget;
        auto* dock = new DockLayout(body);
        dock->Add(Footer(), DockSide::Bottom);
        auto* frame = new QWidget;
        QVBoxLayout* inner = StackLayout(frame);
        headerHost_ = new QWidget;
        StackLayout(headerHost_);
        inner->addWidget(headerHost_);
        rows_ = new QWidget;
        StackLayout(rows_);
        auto* scroll = new UScroll(context_, "honest-orders.scroll");
        scroll->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
        scroll->SetContent(rows_);
        inner->addWidget(scroll, 1);
        auto* margin = new QWidget;
        StackLayout(margin, QMargins(20, 16, 20, 16))->addWidget(DesignKit::ListFrame(context_, frame));
        dock->Add(margin, DockSide::Top);
        UPanel* root = context_.Panel("honest-orders.root", "Заказы кодов маркировки", body, "body");
        StackLayout(&window)->addWidget(root);
        // Last, because it needs headerHost_ and rows_ with their layouts in place.
        Refill();
    }

    void Refill()
    {
        for (QWidget* host : {headerHost_, rows_}) {
            // Taking an item out of a layout deletes neither it nor its widget, so both are
            // deleted here. The stretch added at the end has no widget; deleting that null pointer
            // does nothing.
            while (QLayoutItem* item = host->layout()->takeAt(0)) {
                delete item->widget();
                delete item;
            }
        }
        // Made anew after the old header is gone. The header and the rows come from the same
        // object, so the captions stand over their cells.
        columns_.emplace(context_, "honest-orders", "100,110,140,90,150,*", 0);
        headerHost_->layout()->addWidget(columns_->Header("honest-orders.head",
            {"Заказ", "Дата", "GTIN", "Количество", "Состояние", ""}, QMargins(12, 0, 12, 0), 34));
        headerHost_->layout()->addWidget(DesignKit::Divider(context_, false));
        std::vector<HonestOrders::Order> orders;
        // The store holds the orders of other connections too. Those with this connection's key
        // are moved out in the order they were read.
        for (HonestOrders::Order& order : HonestOrders::Read().Orders) {
            if (order.Connection == connection_.Key) {
                orders.push_back(std::move(order));
            }
        }
        if (orders.empty()) {
            auto* empty = new DesignKit::TokenText(context_, "TextMuted", QStringLiteral("Заказов пока нет. Нажмите «Заказать коды»."), 13);
            empty->setObjectName(QStringLiteral("honest-orders.empty"));
            // The text paints over its whole box: the margins are its holder's.
            auto* holder = new QWidget;
            StackLayout(holder, QMargins(12, 10, 12, 10))->addWidget(empty);
            rows_->layout()->addWidget(holder);
            return;
        }
        for (std::size_t i = 0; i < orders.size(); ++i) {
            // Dividers stand only between rows: three orders get two.
            if (i > 0) {
                rows_->layout()->addWidget(DesignKit::Divider(context_, false));
            }
            rows_->layout()->addWidget(Row(orders[i]));
        }
        // Takes up the spare height, so a few rows stay together at the top instead of spreading
        // over the list.
        static_cast<QVBoxLayout*>(rows_->layout())->addStretch(1);
    }

private:
    QWidget* Footer()
    {
        UButton* order = context_.Async("honest-orders.new", QStringLiteral("Заказать коды"), [this] { return NewOrder(); },
            std::nullopt, "primary");
        return OrderFooter(context_, window_, "honest-orders.close", QStringLiteral("Закрыть"), order);
    }

    QWidget* Cell(const QString& text, const std::string& token)
    {
        return new DesignKit::TokenText(context_, token, text, 13);
    }

    QWidget* Row(const HonestOrders::Order& order)
    {
        QWidget* row = columns_->Row();
        row->setMinimumHeight(36);
        auto* grid = static_cast<GridLayout*>(row->layout());
        grid->setContentsMargins(12, 0, 12, 0);
        // The cells centre in the row's whole height, not in the height of its tallest cell.
        grid->SetRows("*");
        const ChildPlacement centred {{}, ChildAlignment::Stretch, ChildAlignment::Centre};
        grid->Add(Cell(QString::fromStdString(HonestOrders::Short(order.Id)), "Text"), {0, 0}, centred);
        grid->Add(Cell(LocalMoment(order.At), "Text"), {0, 1}, centred);
        grid->Add(Cell(QString::fromStdString(order.Gtin), "Text"), {0, 2}, centred);
        grid->Add(Cell(QString::number(order.Quantity), "Text"), {0, 3}, centred);
        grid->Add(Cell(QString::fromStdString(HonestOrders::StateText(order)), order.State == "REJECTED" ? "ErrorText" : "Text"),
            {0, 4}, centred);
        // A finished order shows its file, or nothing if it names none; an unfinished one gets the
        // button instead.
        if (HonestOrders::Done(order)) {
            if (!order.File.empty()) {
                grid->Add(new DesignKit::TokenText(context_, "TextMuted", QStringLiteral("«%1»").arg(QString::fromStdString(order.File)), 12),
                    {0, 5}, centred);
            }
        } else {
            // A leading '?' is dropped before shortening, so it stays out of the button's key:
            // "?7f3c" is shortened as "7f3c". The first column shortens the id as it stands.
            const std::string idPart = HonestOrders::Short(order.Id.starts_with('?') ? std::string_view(order.Id).substr(1) : order.Id);
            // The order is captured by value, since the list it comes from is local to Refill and
            // gone by the time the button is pressed.
            UButton* get = context_.Async("honest-orders.get." + idPart, QStringLiteral("Получить"),
                [this, order] { return Fetch(order); }, std::nullopt, "link");
            grid->Add(get, {0, 5}, {{}, ChildAlignment::Start, ChildAlignment::Centre});
        }
        return row;
    }

    // Makes one update per press, without the dialog's timed looks, and asks after each one that
    // does not finish the order. A yes repeats the update with the same `order` it was given. The
    // window may close during either co_await, so `self` is tested after both before a member is
    // used.
    QCoro::Task<> Fetch(HonestOrders::Order order)
    {
        const QPointer<OrderList> self(this);
        for (;;) {
            std::exception_ptr failure;
            std::optional<HonestOrders::Order> updated;
            try {
                // An empty stop token can never be triggered, so closing this window does not
                // cancel an update already running.
                QCoro::Task<HonestOrders::Order> updating = UpdateOrder(connection_, order, {});
                updated = co_await std::move(updating);
            } catch (...) {
                // Kept until the handler is left, because the question below is awaited and
                // co_await is not allowed in a catch block.
                failure = std::current_exception();
            }
            if (!self) {
                co_return;
            }
            std::optional<HonestOrders::Order> unknown;
            // Only a Retry failure goes on to the question; the other kinds leave the coroutine
            // here, without a refill. KindOf is asked only when there is a failure.
            if (failure && KindOf(failure, unknown) != OrderFailureKind::Retry) {
                std::rethrow_exception(failure);
            }
            if (updated && HonestOrders::Done(*updated)) {
                break;
            }
            if (!window_ || !window_->isVisible()) {
                break;
            }
            const bool again = co_await AskRetry(context_, window_);
            if (!self) {
                co_return;
            }
            if (!again) {
                break;
            }
        }
        // Reached when the order is done, the window is hidden or the user declines. The rows are
        // read from the store again even after a no, since the updates may have changed the
        // order's state.
        Refill();
    }

    QCoro::Task<> NewOrder()
    {
        const QPointer<OrderList> self(this);
        // Made apart from the co_await: GCC 12 destroys a capturing lambda in its operand twice.
        QCoro::Task<> dialog = OrderDialog::ShowOrder(context_, window_, connection_,
            [self] {
                if (self) {
                    self->Refill();
                }
            },
            waiting_);
        co_await std::move(dialog);
    }

    UiContext& context_;
    QPointer<DialogWindow> window_;
    OrderConnection connection_;
    OrderWaiting waiting_;
    // Empty until the first Refill, which the constructor runs; Row relies on it being set.
    std::optional<ListColumns> columns_;
    QWidget* headerHost_ = nullptr;
    QWidget* rows_ = nullptr;
};

}

QCoro::Task<> OrderListWindow::ShowList(UiContext& context, QWidget* owner, OrderConnection connection, OrderWaiting waiting)
{
    std::unique_ptr<DialogWindow> window = Dialogs::Create(context, WindowId, "Заказы кодов маркировки", 800, 460);
    window->setMinimumWidth(660);
    Dialogs::CloseOnly(*window);
    // Not leaked: the object makes the window its parent and is deleted with it.
    new OrderList(context, *window, std::move(connection), std::move(waiting));
    // Measured after the constructor has filled the list, so the first set of rows counts towards
    // the height.
    Dialogs::HeightToContent(*window);
    co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
}

}
