// The order dialog: its form, the checks of what was typed, placing the order and following it
// (2 s between the first five looks, 5 s after, 60 looks) before the retry question.
#include "markingsystem/OrderDialog.h"

#include "appcore/markingsystem/HonestSignConnector.h"
#include "markingsystem/OrderLayout.h"
#include "rendering/pdf/CancelledError.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/OnWorker.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/fields/UField.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/layouts/DockLayout.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <qcoro/qcorofuture.h>

namespace Tamsel {
namespace {

using CodeOrders::HonestOrders;

// Takes one order of marking codes from the typed form to its end. ShowOrder opens the window and
// hangs an OrderForm on it; the primary button runs Place, which checks the fields, awaits Follow
// and sorts its failures into stopping, passing on or asking whether to go on. Follow creates the
// order on a worker and then polls it. Both share order_, which outlasts a round, so a later round
// follows the same order instead of placing another; stop_ carries the dialog's closing into the
// running work.
constexpr int CaptionColumn = 170;
// A round that uses up its looks waits 5 × 2 s + 55 × 5 s = 285 s, besides the time of the updates
// themselves.
constexpr int OrderLooks = 60;
constexpr int QuickLooks = 5;

// One form row: the caption in its column, the editor beside it, the hint over the whole row.
QWidget* OrderFormRow(UiContext& context, const QString& caption, QWidget* editor, const QString& hint)
{
    auto* row = new QWidget;
    row->setMinimumHeight(28);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    auto* title = new DesignKit::TokenText(context, "TextMuted", caption, 13);
    title->setFixedWidth(CaptionColumn);
    line->addWidget(title, 0, Qt::AlignVCenter);
    line->addWidget(editor, 0, Qt::AlignVCenter | Qt::AlignLeft);
    line->addStretch(1);
    if (!hint.isEmpty()) {
        row->setToolTip(hint);
    }
    return row;
}

std::vector<KitChoice> GroupChoices()
{
    std::vector<KitChoice> choices;
    for (const HonestOrders::Group& group : HonestOrders::Groups()) {
        choices.push_back({group.Code, QString::fromStdString(group.Name)});
    }
    return choices;
}

std::vector<KitChoice> ReleaseChoices()
{
    std::vector<KitChoice> choices;
    for (const HonestOrders::Release& release : HonestOrders::Releases()) {
        choices.push_back({release.Code, QString::fromStdString(release.Caption)});
    }
    return choices;
}

// One dialog's state: the choices, the order placed (never placed twice) and the stop that
// closing the dialog requests.
class OrderForm final : public QObject {
public:
    // The form is a child of the window and is deleted with it. The first group and release are
    // preselected, so neither list may be empty; the dropdowns then only store a code, which is
    // read when the order is placed.
    OrderForm(UiContext& context, DialogWindow& window, OrderConnection connection, std::function<void()> refresh,
        OrderWaiting waiting)
        : QObject(&window), context_(context), window_(&window), connection_(std::move(connection)),
          refresh_(std::move(refresh)), waiting_(std::move(waiting)), group_(HonestOrders::Groups().front().Code),
          release_(HonestOrders::Releases().front().Code)
    {
        auto* body = new QWidget;
        auto* dock = new DockLayout(body);
        dock->Add(Footer(), DockSide::Bottom);
        auto* rows = new QWidget;
        QVBoxLayout* form = StackLayout(rows, QMargins(20, 16, 20, 16), 10);
        form->addWidget(OrderFormRow(context_, QStringLiteral("Товарная группа"),
            WindowKit::Dropdown(context_, "honest-order.group", GroupChoices(), group_,
                [this](const std::string& code) { group_ = code; }, 300),
            QStringLiteral("Шаблон кода маркировки зависит от товарной группы.")));
        gtin_ = context_.Field("honest-order.gtin", "GTIN товара", {}, "");
        gtin_->setFixedHeight(28);
        gtin_->setMinimumWidth(300);
        form->addWidget(OrderFormRow(context_, QStringLiteral("GTIN товара"), gtin_, QStringLiteral("Товар должен быть в Национальном каталоге")));
        quantity_ = context_.Field("honest-order.quantity", "Количество кодов", QStringLiteral("100"), "");
        quantity_->setFixedSize(120, 28);
        quantity_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        form->addWidget(OrderFormRow(context_, QStringLiteral("Количество кодов"), quantity_, {}));
        form->addWidget(OrderFormRow(context_, QStringLiteral("Тип кода"),
            new DesignKit::TokenText(context_, "Text", QStringLiteral("Единица товара"), 13),
            QStringLiteral("Серийные номера формирует СУЗ")));
        form->addWidget(OrderFormRow(context_, QStringLiteral("Способ выпуска"),
            WindowKit::Dropdown(context_, "honest-order.release", ReleaseChoices(), release_,
                [this](const std::string& code) { release_ = code; }, 300),
            {}));
        error_ = new DesignKit::TokenText(context_, "ErrorText", {}, 12);
        error_->setObjectName(QStringLiteral("honest-order.error"));
        error_->SetWrapping(true);
        error_->hide();
        form->addWidget(error_);
        form->addStretch(1);
        dock->Add(Dialogs::FormRows(context_, "honest-order", rows), DockSide::Top);
        UPanel* root = context_.Panel("honest-order.root", "Заказ кодов маркировки", body, "body");
        StackLayout(&window)->addWidget(root);
    }

    ~OrderForm() override { stop_.request_stop(); }
    OrderForm(const OrderForm&) = delete;
    OrderForm& operator=(const OrderForm&) = delete;

    void Stop() { stop_.request_stop(); }

private:
    QWidget* Footer()
    {
        go_ = context_.Async("honest-order.go", QStringLiteral("Заказать"), [this] { return Place(); }, std::nullopt, "primary");
        return OrderFooter(context_, window_, "honest-order.cancel", QStringLiteral("Отмена"), go_);
    }

    void ShowError(const QString& text, UField* field)
    {
        error_->SetText(text);
        error_->show();
        field->SetInvalid(true);
    }

    // A closed window may still exist, merely hidden, so both its existence and its visibility are
    // tested.
    bool Shown() const { return window_ && window_->isVisible(); }

    // Handles one press of the primary button. Marks from the previous press are cleared first,
    // and the checks stop at the first bad field, so one error shows at a time. The form may be
    // gone whenever a co_await here resumes, hence `self` is tested before a member is touched
    // again.
    QCoro::Task<> Place()
    {
        error_->hide();
        gtin_->SetInvalid(false);
        quantity_->SetInvalid(false);
        std::string gtin;
        // `gtin` goes in empty beside the typed text, and this string, not the field's text, is
        // what the order is placed with. It lives in this coroutine's frame, so Follow can take it
        // by reference.
        if (const auto problem = HonestOrders::GtinProblem(gtin_->text().toStdString(), gtin)) {
            ShowError(QString::fromStdString(*problem), gtin_);
            co_return;
        }
        const std::optional<int> quantity = OrderDialog::Quantity(quantity_->text());
        if (!quantity) {
            ShowError(QStringLiteral("Количество: от 1 до 150\u00A0000."), quantity_);
            co_return;
        }
        const QPointer<OrderForm> self(this);
        const QPointer<UButton> go(go_);
        // Off for the whole run, so that a second press cannot start another Follow beside this
        // one.
        go_->setEnabled(false);
        std::exception_ptr other;
        for (;;) {
            std::exception_ptr failure;
            try {
                co_await Follow(gtin, *quantity);
            } catch (...) {
                // Kept for later because C++ allows no co_await inside a catch block, and the
                // retry question is awaited.
                failure = std::current_exception();
            }
            if (!self) {
                co_return;
            }
            std::optional<HonestOrders::Order> unknown;
            if (failure) {
                const OrderFailureKind kind = KindOf(failure, unknown);
                if (kind == OrderFailureKind::Cancelled) {
                    break;
                }
                if (kind == OrderFailureKind::Other) {
                    other = failure;
                    break;
                }
                // An order already held is not replaced. Once order_ is set, a yes to the question
                // makes the next Follow skip Create and only ask for the state, so a request whose
                // outcome was lost is not sent twice.
                if (unknown && !order_) {
                    // Saved before it was sent: the list shows it as unknown.
                    order_ = unknown;
                    Refresh();
                }
            } else if (order_ && HonestOrders::Done(*order_)) {
                window_->close();
                co_return;
            }
            // Without a visible window there is nobody to ask, so the loop ends here.
            if (!Shown()) {
                break;
            }
            const bool again = co_await AskRetry(context_, window_);
            if (!self) {
                co_return;
            }
            if (!again) {
                window_->close();
                co_return;
            }
        }
        // Only the breaks lead here; the paths that close the window return before it.
        if (go) {
            go->setEnabled(true);
        }
        // Thrown last, after the button is enabled again, so an error passed to the caller does
        // not leave the form locked.
        if (other) {
            std::rethrow_exception(other);
        }
    }

    // Places the order unless this dialog placed one already, then follows it.
    QCoro::Task<> Follow(const std::string& gtin, int quantity)
    {
        const std::stop_token stop = stop_.get_token();
        if (!order_) {
            // The search always finds an entry: group_ starts as a code from this list and the
            // dropdown offers no others.
            const HonestOrders::Group& group = *std::ranges::find(HonestOrders::Groups(), group_, &HonestOrders::Group::Code);
            // The worker gets copies of all it uses, `group` included although it is a reference
            // here, so it reads no member that the UI thread may change meanwhile.
            QFuture<HonestOrders::Order> placing = OnWorker([connection = connection_, group, gtin, quantity,
                                                                release = release_, stop] {
                return HonestOrders::Create(*connection.Connector, connection.Keys, connection.Key, group, gtin, quantity, release, stop);
            });
            order_ = co_await placing;
            Refresh();
        }
        // The first look follows at once, without a wait. The count starts from 0 in each call, so
        // a yes to the retry question allows another 60 looks, and an order that is already done
        // gets none.
        for (int attempt = 0; attempt < OrderLooks && !HonestOrders::Done(*order_); ++attempt) {
            QCoro::Task<HonestOrders::Order> updating = UpdateOrder(connection_, *order_, stop);
            order_ = co_await std::move(updating);
            Refresh();
            const std::string& state = order_->State;
            // These states end the round without using up the looks. Place then closes the dialog
            // if the order is done and asks the question otherwise.
            if (state == "REJECTED" || state == "CLOSED" || state == "EXHAUSTED" || HonestOrders::Done(*order_)) {
                co_return;
            }
            // Attempts 0 to 4 wait 2 s, attempts 5 to 59 wait 5 s. The wait takes the stop token
            // too, so closing the dialog cuts it short.
            co_await waiting_.Wait(attempt < QuickLooks ? std::chrono::seconds(2) : std::chrono::seconds(5), stop);
        }
    }

    void Refresh()
    {
        if (refresh_) {
            refresh_();
        }
    }

    UiContext& context_;
    QPointer<DialogWindow> window_;
    OrderConnection connection_;
    std::function<void()> refresh_;
    OrderWaiting waiting_;
    std::stop_source stop_;
    std::string group_;
    std::string release_;
    UField* gtin_ = nullptr;
    UField* quantity_ = nullptr;
    DesignKit::TokenText* error_ = nullptr;
    UButton* go_ = nullptr;
    // Empty until an order is placed or may have been; never emptied again, which is what keeps
    // one dialog to one order.
    std::optional<HonestOrders::Order> order_;
};

}

std::optional<int> OrderDialog::Quantity(const QString& typed)
{
    const QString trimmed = typed.trimmed();
    // Six characters are enough for 150000 and keep toInt far from overflow, at 999999 at most.
    // Leading zeros count towards the length: "000100" gives 100, "0000100" gives none. The
    // explicit range also refuses signs, inner spaces as in "1 000", and the digits of other
    // scripts.
    if (trimmed.isEmpty() || trimmed.size() > 6
        || !std::ranges::all_of(trimmed, [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); })) {
        return std::nullopt;
    }
    const int value = trimmed.toInt();
    // Catches what the digit check lets through, such as "0" or "150001".
    if (value < 1 || value > HonestOrders::QuantityLimit) {
        return std::nullopt;
    }
    return value;
}

// The window is owned here until it is moved into OpenAdditionalDialog, so the form, the signal
// and the height must all be set up before that last line.
QCoro::Task<> OrderDialog::ShowOrder(UiContext& context, QWidget* owner, OrderConnection connection,
    std::function<void()> refresh, OrderWaiting waiting)
{
    std::unique_ptr<DialogWindow> window = Dialogs::Create(context, WindowId, "Заказ кодов маркировки", 540, 420);
    window->setFixedWidth(540);
    auto* form = new OrderForm(context, *window, std::move(connection), std::move(refresh), std::move(waiting));
    // `finished` comes as the dialog closes, which may be before the form is deleted, so running
    // work is told to stop without waiting for the destructor. Naming the form as context drops
    // the connection when the form dies.
    QObject::connect(window.get(), &QDialog::finished, form, [form] { form->Stop(); });
    Dialogs::HeightToContent(*window);
    co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
}

}
