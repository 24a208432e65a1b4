// The marking-codes window's frame: its layout, the timers while it is open, the waiting state, the
// organisations and the product list drawn by the newest refresh only.
#include "codes/HonestCodesWindow.h"

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/host/faults/ExpectedFailure.h"
#include "core/text/CultureNumbers.h"
#include "platform/files/FileSystem.h"
#include "toolkit/buttons/BusySpinner.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/OnWorker.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/layouts/DockLayout.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/scrolling/UScroll.h"

#include <qcoro/qcorofuture.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <map>

namespace Tamsel {

namespace {

// Builds the window once in its constructor and then keeps it matched to the store. The show event
// arms two timers and starts Initialise, which settles the organisation and goes on to Refresh;
// Refresh reads on a worker and, back on the UI thread, draws the products or the failure. The
// change timer, the orders button and the organisation dropdown lead to Refresh as well, and
// generation_ lets only the newest of overlapping reads draw. The close event cancels the timers
// and requests stop_. Coroutines look at a QPointer to the object after an await before they touch
// its members again.
const QString Unbuilt = QStringLiteral(" — В разработке");

// The outer widget is returned without a parent; the caller must put it into a layout, which then
// takes it over.
QWidget* Margined(QWidget* inner, QMargins margins)
{
    auto* outer = new QWidget;
    StackLayout(outer, margins)->addWidget(inner);
    return outer;
}

QString Count(std::int64_t value)
{
    return QString::fromStdString(Orvane::Core::CultureNumbers::Grouped(value));
}

// Organisation key → shown text, in the order they were added.
using Organisations = std::vector<std::pair<std::string, std::string>>;

// A linear search keeps each key once and at the place where it was first added, which matters
// because Initialise falls back to the front entry. With replace a later text wins, as for
// connections; without it the text already there stays. So a file owner "7701" does not overwrite
// the text of a connection with the same key, but an owner no connection has is appended.
void AddOrganisation(Organisations& list, const std::string& key, const std::string& text, bool replace)
{
    for (auto& [known, shown] : list) {
        if (known == key) {
            if (replace) {
                shown = text;
            }
            return;
        }
    }
    list.emplace_back(key, text);
}

}

// owned_ holds the window only until Release, while window_ is a plain pointer taken from it here
// and used everywhere after. It depends on owned_ being declared before window_ in the class,
// since members are initialised in that order.
HonestCodesWindow::HonestCodesWindow(UiContext& context, Links links)
    : context_(context)
    , links_(std::move(links))
    , owned_(Dialogs::Create(context, "honest-codes", "Коды маркировки", 1020, 640))
    , window_(owned_.get())
{
    // Being a child is also what lets Of find this object again from the window.
    setParent(window_);
    window_->setMinimumWidth(1000);
    Dialogs::CloseOnly(*window_);
    Dialogs::HeightToContent(*window_);
    window_->installEventFilter(this);
    // Taken before the first read: a store write between here and that read then counts as a
    // change and costs one more Refresh, instead of being missed.
    lastWrite_ = StoreWriteTime();

    auto* content = new QWidget;
    auto* dock = new DockLayout(content);

    UButton* done = context_.Button("honest-codes.done", QStringLiteral("Готово"), [this] { window_->close(); }, std::nullopt,
        "button", "primary", 28);
    done->setMinimumWidth(88);
    auto* footer = new QWidget;
    footer->setFixedHeight(56);
    auto* footerLine = new QHBoxLayout(footer);
    footerLine->setContentsMargins(20, 0, 20, 0);
    footerLine->addStretch(1);
    footerLine->addWidget(done, 0, Qt::AlignVCenter);
    dock->Add(footer, DockSide::Bottom);
    dock->Add(DesignKit::Divider(context_, false), DockSide::Bottom);

    fileNote_ = context_.Ziver("honest-codes.file-note", {}, "secondary", std::nullopt, "caption");
    fileNote_->hide();
    dock->Add(fileNote_, DockSide::Bottom, {.Margins = {20, 5, 20, 5}});

    auto* column = new QWidget;
    column_ = StackLayout(column, {20, 16, 20, 12}, 10);
    // Stays hidden and empty until Initialise finds more than one organisation to choose from.
    organisationHolder_ = new QWidget;
    StackLayout(organisationHolder_);
    organisationHolder_->hide();
    column_->addWidget(organisationHolder_);
    column_->addWidget(BuildButtons());
    dock->Add(column, DockSide::Top);

    summary_ = context_.Ziver("honest-codes.summary", {}, "secondary", std::nullopt, "caption");
    summary_->hide();
    dock->Add(summary_, DockSide::Bottom, {.Margins = {20, 0, 20, 10}});

    listHost_ = new QWidget;
    StackLayout(listHost_);
    dock->Add(DesignKit::ListFrame(context_, listHost_), DockSide::Top, {.Margins = {20, 0, 20, 10}});

    auto* root = context_.Panel("honest-codes.root", "Коды «Честного знака»", content, "body");
    StackLayout(window_)->addWidget(root);
    // Comes last because it touches the list host, the organisation holder and the buttons, which
    // must all exist. It also gives journal_ its first enabled state; no spinner is made, as that
    // happens only when waiting is first turned on.
    Waiting(false);
}

QWidget* HonestCodesWindow::BuildButtons()
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    load_ = context_.Async("honest-codes.load", QStringLiteral("Загрузить файл"), [this] { return Load(); }, "folder-open");
    order_ = context_.Async("honest-codes.order", QStringLiteral("Из заказа в «Честном знаке»"), [this]() -> QCoro::Task<> {
        if (links_.Orders) {
            // The orders window can stay open for long, and this window may be closed or destroyed
            // meanwhile, so the object is looked at again after the await.
            QPointer<HonestCodesWindow> alive(this);
            co_await links_.Orders(window_);
            // The order's codes went into the store while the orders window was open.
            if (alive && !Closing()) {
                co_await Refresh();
            }
        }
    }, "source-honest");
    if (!links_.Orders) {
        order_->setEnabled(false);
        order_->setToolTip(QStringLiteral("Из заказа в «Честном знаке»") + Unbuilt);
    }
    remove_ = context_.Async("honest-codes.remove", QStringLiteral("Убрать файл"),
        [this] { return Safely([this] { return RemoveFile(); }); }, "delete");
    // files_ is still empty here, so the button starts disabled with its reason as the tooltip.
    EnableRemove();
    journal_ = context_.Async("honest-codes.journal", QStringLiteral("Повторная печать"), [this]() -> QCoro::Task<> {
        if (links_.Reprint) {
            co_await links_.Reprint(window_);
        }
    }, "print");
    // Only the tooltip is set here; whether journal_ is enabled is decided in Waiting from the
    // same link, so that the end of a wait does not enable a button without an action.
    if (!links_.Reprint) {
        journal_->setToolTip(QStringLiteral("Повторная печать") + Unbuilt);
    }
    for (UButton* button : {load_, order_, remove_, journal_}) {
        button->BaseHeight = 28;
    }
    line->addWidget(load_);
    line->addWidget(order_);
    line->addWidget(remove_);
    line->addStretch(1);
    line->addWidget(journal_);
    DesignKit::SameWidth({load_, order_, remove_, journal_});
    return row;
}

// Looks at direct children only, which is enough because the constructor makes the object a direct
// child. A window of another kind gives nullptr.
HonestCodesWindow* HonestCodesWindow::Of(const QWidget& window)
{
    for (QObject* child : window.children()) {
        if (auto* codes = dynamic_cast<HonestCodesWindow*>(child)) {
            return codes;
        }
    }
    return nullptr;
}

// window_ stays usable after this, but owned_ is empty, so a second call would hand out a null
// pointer.
std::unique_ptr<DialogWindow> HonestCodesWindow::Release() { return std::move(owned_); }

void HonestCodesWindow::SetFileNote(const std::string& text)
{
    fileNote_->SetText(QString::fromStdString(text));
    fileNote_->setVisible(!text.empty());
}

// Only watches: false is returned for every event, so the window still handles its own show and
// close. A further Show while the change timer is armed is passed over; otherwise Initialise would
// run again and add a second organisation row.
bool HonestCodesWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::Show && !changeTimer_.Pending()) {
        Opened();
    } else if (watched == window_ && event->type() == QEvent::Close) {
        Closed();
    }
    return false;
}

// The timers are armed before Initialise starts, so the Pending test in eventFilter already holds
// for a Show that comes while it is still reading. Initialise is not awaited; the fence takes what
// it throws.
void HonestCodesWindow::Opened()
{
    changeTimer_ = UiDispatcher::Application().After(ChangeCheck, UiPriority::Normal, context_, window_, [this] { CheckStore(); });
    poolTimer_ = UiDispatcher::Application().After(PoolTick, UiPriority::Background, context_, window_, [this] { TickPool(); });
    links_.Pool.Tick();
    ExceptionFence::Guard(context_, window_, Initialise());
}

// A stop request cannot be taken back, so Closing() stays true for the rest of the object's life.
// Tokens taken from stop_ by a running load or removal see the same request.
void HonestCodesWindow::Closed()
{
    changeTimer_.Cancel();
    poolTimer_.Cancel();
    stop_.request_stop();
}

// A missing store file, or one that cannot be looked at, gives the zero time point. The file
// appearing or vanishing therefore compares as a change in CheckStore, just as a new write time
// does.
std::chrono::system_clock::time_point HonestCodesWindow::StoreWriteTime() const
{
    namespace FileSystem = Orvane::Platform::FileSystem;
    try {
        if (FileSystem::Inspect(links_.Store.Path()) == FileSystem::EntryKind::File) {
            return FileSystem::Status(links_.Store.Path()).LastWrite;
        }
    } catch (const std::exception&) {
        // Gone between the looks: as missing.
    }
    return {};
}

void HonestCodesWindow::CheckStore()
{
    // Armed again before anything else, so the early return below does not end the checks.
    changeTimer_ = UiDispatcher::Application().After(ChangeCheck, UiPriority::Normal, context_, window_, [this] { CheckStore(); });
    const auto written = StoreWriteTime();
    // While an action runs lastWrite_ is left alone, so a write made during the wait still differs
    // at the first check after it and is drawn then.
    if (waiting_ || written == lastWrite_) {
        return;
    }
    // Stored before the read starts, otherwise the next check, 350 ms later, would begin another
    // read for the same write. A write that lands during the read has a newer time and gets its
    // own Refresh.
    lastWrite_ = written;
    ExceptionFence::Guard(context_, window_, Refresh());
}

void HonestCodesWindow::TickPool()
{
    poolTimer_ = UiDispatcher::Application().After(PoolTick, UiPriority::Background, context_, window_, [this] { TickPool(); });
    links_.Pool.Tick();
}

// Depends on waiting_ and files_, so it has to be called after either changes: Waiting does it for
// the first, Refresh for the second.
void HonestCodesWindow::EnableRemove()
{
    remove_->setEnabled(!waiting_ && !files_.empty());
    remove_->setToolTip(files_.empty() ? QStringLiteral("Нет загруженных файлов кодов: убирать нечего") : QString());
}

// load_ and order_ are not touched here. A second load is stopped inside Load, which tests
// waiting_ once a file has been chosen.
void HonestCodesWindow::Waiting(bool on)
{
    waiting_ = on;
    listHost_->setEnabled(!on);
    organisationHolder_->setEnabled(!on);
    journal_->setEnabled(!on && static_cast<bool>(links_.Reprint));
    EnableRemove();
    // Made at the first wait and only shown or hidden afterwards. The holder is the column's first
    // item, at index 0, so the spinner goes in at 1, between it and the buttons.
    if (on && spinner_ == nullptr) {
        spinner_ = BusySpinner::Line(context_, "honest-codes.wait", QStringLiteral("Загрузка кодов"));
        column_->insertWidget(column_->indexOf(organisationHolder_) + 1, spinner_);
    }
    if (spinner_ != nullptr) {
        spinner_->setVisible(on);
    }
}

// Gathers the organisations from the connections first and from the loaded files second, so that a
// connection's fuller text wins and its place in the list comes earlier.
QCoro::Task<> HonestCodesWindow::Initialise()
{
    QPointer<HonestCodesWindow> alive(this);
    Organisations organisations;
    for (const MarkingConnection& connection : links_.Connections.Connections()) {
        // This key is later compared with a file's Owner(), so both must name an organisation the
        // same way. With Inn "7701" and Shop "North" the key is "7701" and the text "North, ИНН
        // 7701"; with an empty Inn the key is Key and the text just "North".
        const std::string key = connection.Inn.empty() ? connection.Key : connection.Inn;
        const std::string text = connection.Inn.empty() ? connection.Shop : connection.Shop + ", ИНН " + connection.Inn;
        AddOrganisation(organisations, key, text, true);
    }
    // Workers get the store's address and copies of values, not this: the object may be destroyed
    // while they run, whereas the store outlives the window.
    const HonestCodeStore* store = &links_.Store;
    struct Known {
        std::vector<std::pair<std::string, std::string>> owners;
        std::string organisation;
    };
    auto knownRead = OnWorker([store] {
        Known read;
        for (const HonestFile& file : store->AllFiles()) {
            read.owners.emplace_back(file.Owner(), file.Organisation);
        }
        read.organisation = store->Organisation();
        return read;
    });
    Known known = co_await knownRead;
    if (!alive || Closing()) {
        co_return;
    }
    for (const auto& [owner, text] : known.owners) {
        AddOrganisation(organisations, owner, text, false);
    }
    organisation_ = known.organisation;
    const bool listed = std::any_of(organisations.begin(), organisations.end(), [this](const auto& entry) { return entry.first == organisation_; });
    // A stored choice that is in the list is kept. Otherwise the first organisation is taken and
    // written back to the store before the first Refresh, because Products() is called without
    // naming an organisation. With an empty list organisation_ keeps the stored value.
    if (!listed && !organisations.empty()) {
        organisation_ = organisations.front().first;
        const std::string chosen = organisation_;
        auto selecting = OnWorker([store, chosen] {
            store->SelectOrganisation(chosen);
            return true;
        });
        co_await selecting;
        if (!alive || Closing()) {
            co_return;
        }
    }
    // With one organisation or none there is nothing to choose, and the holder stays hidden.
    if (organisations.size() > 1) {
        std::vector<KitChoice> choices;
        for (const auto& [key, text] : organisations) {
            choices.push_back({key, QString::fromStdString(text)});
        }
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        line->addWidget(context_.Ziver("honest-codes.organisation-label", QStringLiteral("Организация"), "", std::nullopt, "caption"));
        line->addWidget(WindowKit::Dropdown(context_, "honest-codes.organisation", choices, organisation_,
            [this, store](const std::string& key) {
                organisation_ = key;
                // The lambda is a coroutine and captures nothing on purpose: the lambda object is
                // gone once the call returns, while parameters are copied into the coroutine frame
                // and stay valid across the awaits.
                ExceptionFence::Guard(context_, window_, [](HonestCodesWindow* self, const HonestCodeStore* codes, std::string chosen) -> QCoro::Task<> {
                    QPointer<HonestCodesWindow> still(self);
                    auto choosing = OnWorker([codes, chosen] {
                        codes->SelectOrganisation(chosen);
                        return true;
                    });
                    // The store must have taken the new choice before the products are read again.
                    co_await choosing;
                    if (still) {
                        co_await self->Refresh();
                    }
                }(this, store, key));
            },
            300));
        line->addStretch(1);
        organisationHolder_->layout()->addWidget(row);
        organisationHolder_->show();
    }
    co_await Refresh();
}

QCoro::Task<> HonestCodesWindow::Refresh()
{
    // Numbers this call. If read 4 is still running when read 5 starts, 4 finds generation_ at 5
    // when it returns and leaves without drawing, whichever of them finishes first.
    const std::uint64_t generation = ++generation_;
    const std::string organisation = organisation_;
    QPointer<HonestCodesWindow> alive(this);
    const HonestCodeStore* store = &links_.Store;
    struct Read {
        std::vector<HonestProduct> products;
        std::vector<HonestFile> files;
        std::exception_ptr failure;
    };
    auto reading = OnWorker([store, organisation] {
        Read result;
        try {
            result.products = store->Products();
            for (HonestFile& file : store->AllFiles()) {
                if (file.Owner() == organisation) {
                    result.files.push_back(std::move(file));
                }
            }
        } catch (...) {
            // An expected failure travels back as part of the result, so it passes the same
            // staleness test as good data and is drawn inside the window. Anything else is thrown
            // on to whoever awaits Refresh.
            if (!ExpectedFailure::Is(std::current_exception())) {
                throw;
            }
            result.failure = std::current_exception();
        }
        return result;
    });
    Read read = co_await TakenWhenDone(std::move(reading));
    if (!alive || generation != generation_ || Closing()) {
        co_return;
    }
    // files_ is not changed on this path: it still holds the files of the last read that
    // succeeded.
    if (read.failure) {
        try {
            std::rethrow_exception(read.failure);
        } catch (const std::exception& failure) {
            DrawFailure(failure.what());
        }
        co_return;
    }
    // Replaced only after the generation test, so the files offered for removal and the products
    // drawn come from the same read.
    files_ = std::move(read.files);
    EnableRemove();
    DrawProducts(read.products);
}

void HonestCodesWindow::DrawProducts(const std::vector<HonestProduct>& products)
{
    if (products.empty()) {
        summary_->hide();
        WindowKit::Swap(*listHost_, [this] {
            // The state at most 360 wide in the middle of the list's frame.
            auto* centred = new QWidget;
            auto* line = new QHBoxLayout(centred);
            line->setContentsMargins(0, 24, 0, 24);
            line->addStretch(1);
            line->addWidget(DesignKit::EmptyState(context_, "Коды не загружены",
                "Загрузите файл из личного кабинета «Честного знака» или получите коды заказа.", "", "source-honest"));
            line->addStretch(1);
            return centred;
        });
        return;
    }
    // Two products with 1200 and 34 free codes give "Товаров: 2" and a total of 1234, which Count
    // then groups.
    std::int64_t free = 0;
    for (const HonestProduct& line : products) {
        free += line.Free;
    }
    summary_->SetText(QStringLiteral("Товаров: %1 · свободных кодов: %2").arg(products.size()).arg(Count(free)));
    summary_->show();
    // The rows are made once the old ones are gone: an element id lives once in the window.
    WindowKit::Swap(*listHost_, [&] {
        std::vector<std::vector<QWidget*>> rows;
        for (std::size_t i = 0; i < products.size(); ++i) {
            const HonestProduct& line = products[i];
            // Ids come from the position in the list: the first row is "honest-codes.row.0" and
            // its cells add ".gtin", ".free" and ".printed" to that.
            const std::string id = "honest-codes.row." + std::to_string(i);
            // The product is captured by value, since the list belongs to the Refresh that drew it
            // and is gone by the time of a click.
            UButton* name = context_.Button(id, QString::fromStdString(line.Name), [this, line] {
                if (!waiting_) {
                    ExceptionFence::Guard(context_, window_, Safely([this, line] { return ProductActions(line); }));
                }
            }, std::nullopt, "row", "", 32);
            rows.push_back({name, WindowKit::Cell(context_, id + ".gtin", QString::fromStdString(line.Gtin), ""),
                WindowKit::Cell(context_, id + ".free", Count(line.Free), ""),
                WindowKit::Cell(context_, id + ".printed", Count(line.Printed), "")});
        }
        auto* scroll = new UScroll(context_, "honest-codes.scroll");
        scroll->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
        scroll->SetContent(WindowKit::Table(context_, "honest-codes.", "table", "2*,150,90,160",
            {QStringLiteral("Товар"), QStringLiteral("Номер товара (GTIN)"), QStringLiteral("Свободно"),
                QStringLiteral("Отправлено на печать")},
            rows));
        return scroll;
    });
}

void HonestCodesWindow::DrawFailure(const std::string& message)
{
    // Text and rows of the previous read are both removed, so old counts do not stand beside the
    // failure. The next successful Refresh puts them back.
    summary_->SetText({});
    WindowKit::Swap(*listHost_, [&] {
        return Margined(context_.Ziver("honest-codes.damaged", QString::fromStdString(message), "", std::nullopt, "caption"),
            {12, 12, 12, 12});
    });
}

}
