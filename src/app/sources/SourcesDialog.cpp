// The sources dialog's list: three groups built from the library, the code store and the
// connections, rebuilt only when the shape of the choice changed, else its marks and highlights
// set in place. The long lists (code files, tables) make their rows only in and near the view.
#include "sources/SourcesDialog.h"

#include "appcore/codes/store/HonestFiles.h"
#include "appcore/codes/store/LoadedFilesCache.h"
#include "appcore/sources/shops/MarketplaceAccess.h"
#include "appearance/styles/InterfaceStyles.h"
#include "core/text/CultureNumbers.h"
#include "data/TableData.h"
#include "localization/CountWords.h"
#include "sources/ChoiceMark.h"
#include "sources/LabelSources.h"
#include "sources/shops/ShopSources.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/OnWorker.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/layouts/DockLayout.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/rows/HoverRow.h"
#include "toolkit/rows/RecycledRowsPanel.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <qcoro/qcorofuture.h>

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// A value that is not an object, has no "id" or has one that is not a string gives an empty string
// instead of throwing. The non-object case takes item.end() for both sides of the test, so the
// value behind the iterator is not touched.
std::string SourcesItemId(const Json& item)
{
    const auto found = item.is_object() ? item.find("id") : item.end();
    return found != item.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The service of a connection key: the text before its first "~".
std::string SourcesService(const std::string& key) { return key.substr(0, key.find('~')); }

// Only the instant counts; the offset carried by the moment is ignored and the machine's own zone
// decides the day. With "dd.MM", 22:30 UTC on 31 March reads "01.04" on a machine at UTC+3.
std::string SourcesLocal(const OffsetDateTime& moment, const char* format)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(moment.instant.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toLocalTime().toString(QString::fromLatin1(format)).toStdString();
}

// The store's files with their hint lines, as the codes group lists them.
struct CodeFileList {
    // Starts as an empty list, not null, because Fill dereferences it before the store has
    // answered.
    std::shared_ptr<const std::vector<HonestFile>> Files = std::make_shared<const std::vector<HonestFile>>();
    // Keyed by the file's id; ReadCodeFiles writes one entry for each file it lists.
    std::map<std::string, std::string> Hints;
    // The label's own files, when the round asked for them.
    std::optional<std::vector<std::string>> LabelFiles;
};

// Walks every key of the store when its cache is cold: a worker's job.
CodeFileList ReadCodeFiles(
    LoadedFilesCache* codes, const std::function<std::vector<std::string>(std::shared_ptr<const std::vector<HonestFile>>)>& labelFiles)
{
    CodeFileList list;
    // Without a store, a round that asked for the label's files gets an engaged but empty list,
    // which later empties the choice's files. A round that did not ask keeps the optional unset,
    // and the choice's files stay as they came.
    if (codes == nullptr) {
        if (labelFiles) {
            list.LabelFiles.emplace();
        }
        return list;
    }
    list.Files = codes->Files();
    if (labelFiles) {
        list.LabelFiles = labelFiles(list.Files);
    }
    for (const HonestFile& file : *list.Files) {
        std::int64_t free = 0;
        std::int64_t total = 0;
        // The counts are summed over the products of the file, while the number of products in the
        // hint comes from its keys. A file with products of 2 free of 10 and 1 free of 30 is shown
        // as 3 free of 40.
        for (const HonestFiles::ProductCount& count : codes->Counts(file)) {
            free += count.Free;
            total += count.Total;
        }
        // The file with the id "earlier" gets an empty day, which makes CodeFileHint leave out the
        // loading date.
        list.Hints[file.Id] = SourcesDialog::CodeFileHint(
            file.Keys.size(), free, total, file.Id == "earlier" ? "" : SourcesLocal(file.Loaded, "dd.MM"));
    }
    return list;
}

// The dialog's list and its choice; owned by the window.
class SourcesList final : public QObject {
public:
    // The code files come later, from the reading; the window shows without them meanwhile.
    SourcesList(SourcesDialog::Shell shell, DialogWindow& window, SourceChoice choice, QFuture<CodeFileList> codeFiles,
        std::shared_ptr<SourcesDialog::Round> outcome, std::shared_ptr<std::exception_ptr> failure)
        : QObject(&window)
        , shell_(std::move(shell))
        , context_(*shell_.Context)
        , window_(&window)
        , outcome_(std::move(outcome))
        , failure_(std::move(failure))
    {
        // The choice moves into the shared outcome first, since Choice() reads it from there and
        // Fill below already needs it. Clicks therefore edit what Show will return; cancelling
        // leaves Action untouched but does not undo them.
        outcome_->Choice = std::move(choice);
        library_ = shell_.Library();
        try {
            statuses_ = shell_.Statuses ? shell_.Statuses() : IntegrationStatusStore::Statuses {};
        } catch (const std::exception&) {
            // An unreadable status file shows no connections, as the print screen reads it.
        }

        auto* body = new QWidget;
        auto* dock = new DockLayout(body);
        // Cancel closes the window directly and does not pass through End, so it works at once
        // even while the code files are still being read. The other button has to wait for them.
        UButton* cancel = context_.Button("data-sources.cancel", QStringLiteral("Отмена"),
            [window = window_] {
                if (window) {
                    window->close();
                }
            },
            std::nullopt, "button", "", 28);
        UButton* done = context_.Button("data-sources.done", QStringLiteral("Готово"), [this] { End("done"); },
            std::nullopt, "button", "primary", 28);
        for (UButton* button : {cancel, done}) {
            Dialogs::FitAction(*button);
        }
        auto* footer = LineHost(Qt::Vertical, 0);
        footer->layout()->addWidget(DesignKit::Divider(context_, false));
        footer->layout()->addWidget(DesignKit::Footer(nullptr, cancel, done, true));
        dock->Add(footer, DockSide::Bottom);

        list_ = LineHost(Qt::Vertical, 0, QMargins(0, 8, 0, 8));
        static_cast<QVBoxLayout*>(list_->layout())->setAlignment(Qt::AlignTop);
        auto* framed = LineHost(Qt::Vertical, 0, QMargins(20, 16, 20, 16));
        framed->layout()->addWidget(DesignKit::ListFrame(context_, list_));
        // The stretch takes the spare height, so the frame stays as tall as its rows when the view
        // is taller than the list.
        static_cast<QVBoxLayout*>(framed->layout())->addStretch(1);
        auto* scroll = new UScroll(context_, "data-sources.scroll");
        scroll->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
        scroll->SetVerticalPolicy(ScrollBarPolicy::Auto);
        scroll->SetContent(framed);
        dock->Add(scroll, DockSide::Top);

        UPanel* root = context_.Panel("data-sources.root", "Источники данных", body, "body");
        auto* stack = new QVBoxLayout(&window);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(root);
        Fill();
        // Started after the first Fill, so the groups already stand with the note that files are
        // being read. A reading that has already finished may run on at once from here, which is
        // fine because both its rebuild and its closing of the window are posted.
        ExceptionFence::Guard(context_, window_.data(), ShowCodeFiles(std::move(codeFiles)));
    }

private:
    // What Refresh needs to update a row without making it again. CodeFile tells whether Id is a
    // code file's or a source's, because the choice keeps the two apart. The pointers turn null by
    // themselves when the widgets are destroyed.
    struct ShownRow {
        std::string Id;
        QPointer<HoverRow> Row;
        QPointer<ChoiceMark> Mark;
        bool CodeFile = false;
    };
    // Heights of the recycled rows until they are measured: a table's single line beside its
    // 30-pixel tile, a code file's two lines; with the row's padding and gap.
    static constexpr double TableRowHeight = 52;
    // The sums follow the padding and margin set in OptionRow: 30 for the tile, 7 and 7 of padding
    // and 8 below give 52 for a table, and 56 leaves 34 for two lines of text. Change them
    // together.
    static constexpr double CodeFileRowHeight = 56;

    SourceChoice& Choice() { return outcome_->Choice; }

    // A store that cannot list its files ends the round with its failure, choosing nothing.
    QCoro::Task<> ShowCodeFiles(QFuture<CodeFileList> reading)
    {
        // The list is a child of the window and may be destroyed during the wait, so no member may
        // be touched after it until this pointer is checked. That is why the result and the
        // exception go into locals first.
        const QPointer<SourcesList> alive(this);
        std::optional<CodeFileList> read;
        std::exception_ptr failure;
        try {
            read = co_await reading;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!alive) {
            co_return;
        }
        // codesRead_ stays false on this path, so an End called before the window closes is only
        // noted and sets no action.
        if (failure) {
            *failure_ = failure;
            // Posted, as the rebuild is: a reading that failed at once must not close the window
            // before it is open.
            context_.Styles().Dispatcher().Post(UiPriority::Normal, context_, window_, [window = window_] {
                if (window) {
                    window->close();
                }
            });
            co_return;
        }
        codes_ = std::move(*read);
        codesRead_ = true;
        // Replaces the files the choice came with, and only when the round asked for the label's
        // own. No click is lost by it: until now the file list was empty, so there was no code row
        // to click.
        if (codes_.LabelFiles) {
            Choice().Files = std::move(*codes_.LabelFiles);
        }
        // Runs after the label's files are in the choice and codesRead_ is set, so this second End
        // goes straight through and the round carries the complete choice. No rebuild is needed
        // for a window that is closing.
        if (pendingEnd_) {
            End(*pendingEnd_);
            co_return;
        }
        Rebuild();
    }

    // The way out for every button or row that ends the round with an action. The action is a
    // plain key such as "done" or "table", or a key with its subject after a colon, as in
    // "fields:" and a source id; the caller of Show gets it in Round::Action.
    void End(const std::string& action)
    {
        // The choice's code files are known only once the store answered.
        if (!codesRead_) {
            // A later request replaces an earlier one: pressing "done" and then "table" during the
            // reading ends the round with "table". The window stays open and usable under the busy
            // cursor.
            pendingEnd_ = action;
            if (window_) {
                window_->setCursor(Qt::BusyCursor);
            }
            return;
        }
        outcome_->Action = action;
        if (window_) {
            window_->close();
        }
    }

    // The market known for the id is the sole test that splits the library: an item with one
    // belongs to the shops, and the rest count as tables.
    bool IsShop(const std::string& id) { return shell_.Sources->MarketOf(id) != nullptr; }

    // The order in which the library gave its items, handed to the choice so that its main source
    // and its toggling follow the library and not the order of clicks.
    std::vector<std::string> LibraryOrder() const
    {
        std::vector<std::string> ids;
        ids.reserve(library_.size());
        for (const Json& item : library_) {
            ids.push_back(SourcesItemId(item));
        }
        return ids;
    }

    // Points into library_, so it must not be kept across an await or past the next reading of the
    // library. Null when no item has the id.
    const Json* Item(const std::string& id) const
    {
        for (const Json& item : library_) {
            if (SourcesItemId(item) == id) {
                return &item;
            }
        }
        return nullptr;
    }

    // Read at most once per id; any failure counts as unreadable, which only changes the shape.
    bool Readable(const std::string& id)
    {
        const auto cached = readable_.find(id);
        if (cached != readable_.end()) {
            return cached->second;
        }
        // An id absent from the library, or a shell without Read, is remembered as unreadable too.
        // RefreshShop and Remove erase the entry of their id, so the next Shape looks again.
        bool readable = false;
        if (const Json* item = Item(id); item != nullptr && shell_.Read) {
            try {
                // The result is dropped: all that matters is whether the reading throws.
                shell_.Read(*item);
                readable = true;
            } catch (const std::exception&) {
            }
        }
        readable_.emplace(id, readable);
        return readable;
    }

    // Shops are left out because choosing one does not move its row, whereas a chosen table moves
    // from the earlier rows to the upper ones. Library order keeps the shape free of the order of
    // clicks.
    std::vector<std::string> ChosenTables()
    {
        std::vector<std::string> tables;
        for (const std::string& id : LibraryOrder()) {
            if (Choice().Holds(id) && !IsShop(id)) {
                tables.push_back(id);
            }
        }
        return tables;
    }

    // Everything that forces new rows, as one comparable string. Ticking a table changes it and so
    // leads to a rebuild; a click that leaves the chosen tables and the main source's readability
    // as they were only changes marks.
    std::string Shape()
    {
        const std::string& main = Choice().Main;
        return SourceShape(!main.empty() && Readable(main), showEarlier_, ChosenTables());
    }

    // Key must be unique within the list, as it completes the element id. Buttons that are not
    // links are gathered in buttons_ for the common width, so this must not be used for rows of a
    // recycled panel: their buttons can vanish while the raw pointer stays.
    UButton* Action(const std::string& key, const QString& text, std::function<QCoro::Task<>()> handler, bool link = false)
    {
        UButton* button = context_.Async("data-sources.act." + key, text, std::move(handler), std::nullopt, link ? "link" : "", "button");
        button->setFixedHeight(28);
        if (!link) {
            button->setMinimumWidth(88);
            buttons_.push_back(button);
        }
        return button;
    }
    // An action that ends the round with its key.
    UButton* Ending(const std::string& key, const QString& text) { return Ending(key, key, text); }
    // The same for an action other than the button's key.
    UButton* Ending(const std::string& action, const std::string& key, const QString& text)
    {
        // Nothing is awaited here; co_return just makes the lambda the task the button expects.
        // The action is captured by value because the button outlives the call that made it.
        return Action(key, text, [this, action]() -> QCoro::Task<> {
            End(action);
            co_return;
        });
    }
    // Shown, disabled and saying so, until the window it opens exists.
    static UButton* Unbuilt(UButton* button)
    {
        // The handler stays attached, but a disabled button receives no clicks. Qt still shows the
        // tooltip of a disabled widget, so the note can be read.
        button->setEnabled(false);
        button->setToolTip(button->Ziver() + QStringLiteral(" — В разработке"));
        return button;
    }

    // Adds the header and then points group_ at a fresh, empty container. Whatever is added to
    // group_ afterwards belongs to this group, so Fill must call it before making the group's
    // rows.
    void Group(const std::string& key, const std::string& icon, const QString& title, const std::optional<QString>& subtitle,
        const std::vector<UButton*>& actions)
    {
        auto* header = new QWidget;
        header->setMinimumHeight(56);
        header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        header->setAccessibleName(title);
        auto* line = new QHBoxLayout(header);
        line->setContentsMargins(20, 0, 20, 0);
        line->setSpacing(0);
        auto* glyph = new DesignKit::TokenIcon(context_, icon, "Icon", 22);
        glyph->setFixedWidth(24);
        line->addWidget(glyph, 0, Qt::AlignVCenter);
        line->addSpacing(14);
        auto* texts = LineHost(Qt::Vertical, 2, QMargins(0, 8, 0, 8));
        auto* heading = new DesignKit::TokenText(context_, "Text", title, 13);
        heading->SetWeight(600);
        texts->layout()->addWidget(heading);
        if (subtitle) {
            texts->layout()->addWidget(new DesignKit::TokenText(context_, "TextMuted", *subtitle, 12));
        }
        line->addWidget(texts, 1, Qt::AlignVCenter);
        line->addSpacing(12);
        auto* strip = LineHost(Qt::Horizontal, 8);
        for (UButton* action : actions) {
            strip->layout()->addWidget(action);
        }
        line->addWidget(strip, 0, Qt::AlignVCenter);
        list_->layout()->addWidget(header);

        // The left margin lines the rows up with the heading: 20 of margin, 24 of icon and 14 of
        // space put the heading at 58, and 48 here plus the row's own padding of 10 gives the same
        // 58.
        group_ = LineHost(Qt::Vertical, 0, QMargins(48, 0, 20, 0));
        group_->setObjectName(QString::fromStdString("data-sources.group." + key));
        list_->layout()->addWidget(group_);
    }

    struct MarkedRow {
        HoverRow* Row;
        ChoiceMark* Mark;
    };
    // A row of the current group; without a mark it shows none, without an action it ignores clicks.
    MarkedRow OptionRow(const std::string& elementId, const std::string& icon, const std::string& title,
        const std::string& hint, std::optional<bool> round, bool checked, std::function<void()> click,
        const std::vector<QWidget*>& actions)
    {
        auto* grid = new QWidget;
        auto* columns = new QGridLayout(grid);
        columns->setContentsMargins(0, 0, 0, 0);
        columns->setHorizontalSpacing(10);
        columns->setColumnMinimumWidth(0, 16);
        columns->setColumnMinimumWidth(1, 30);
        columns->setColumnStretch(2, 1);
        // Without a mark the first column still keeps its minimum of 16 pixels, so the tiles of
        // rows with and without marks stand in one line.
        ChoiceMark* mark = round ? new ChoiceMark(context_, *round, checked) : nullptr;
        if (mark != nullptr) {
            columns->addWidget(mark, 0, 0, Qt::AlignVCenter);
        }
        columns->addWidget(shell_.Sources->SourceTile(icon, 30, 16), 0, 1, Qt::AlignVCenter);
        auto* texts = LineHost(Qt::Vertical, 1);
        texts->layout()->addWidget(new DesignKit::TokenText(context_, "Text", QString::fromStdString(title), 13));
        if (!hint.empty()) {
            texts->layout()->addWidget(new DesignKit::TokenText(context_, "TextMuted", QString::fromStdString(hint), 12));
        }
        // The texts are cut, never widen the row.
        texts->setMinimumWidth(0);
        texts->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        columns->addWidget(texts, 0, 2, Qt::AlignVCenter);
        if (!actions.empty()) {
            auto* strip = LineHost(Qt::Horizontal, 6);
            for (QWidget* action : actions) {
                strip->layout()->addWidget(action);
            }
            columns->addWidget(strip, 0, 3, Qt::AlignVCenter);
        }
        // A row without a mark is not shown as selected even if checked is passed, because it
        // offers nothing to choose.
        auto* row = new HoverRow(context_, std::move(click), checked && mark != nullptr, false);
        row->setObjectName(QString::fromStdString(elementId));
        row->SetPadding(QMargins(10, 7, 1, 7));
        row->SetMargin(QMargins(0, 0, 0, 8));
        row->SetChild(grid);
        row->setAccessibleName(QString::fromStdString(title));
        // Rows keep their height: a list taller than the window scrolls rather than squeezing them.
        row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        return {row, mark};
    }

    // The rows made only while in or near the view, in the current group; `make` gives the row of a key.
    void RecycledRows(std::vector<std::string> keys, double rowHeight, std::function<QWidget*(const std::string& key)> make)
    {
        auto* panel = new RecycledRowsPanel(context_, 0, rowHeight, true);
        // The keys are copied into the lambda, not moved: they are also the first argument of the
        // same call, and moving could empty them before Set reads them. The lambda owns its keys
        // and its maker, as rows are made long after Fill has returned.
        panel->Set(keys, [make = std::move(make), keys](std::size_t index) { return make(keys[index]); });
        group_->layout()->addWidget(panel);
    }

    // Kept for the marks and highlights set in place; a row that left the view is made again from
    // the choice.
    void Shown(const std::string& elementId, ShownRow row) { rows_.insert_or_assign(elementId, std::move(row)); }

    UButton* RemoveButton(const std::string& id)
    {
        // The lambda is not a coroutine itself; it returns the task of Remove, which takes the id
        // by value and so keeps its own copy through the wait. The button is made outside Action,
        // which keeps it out of buttons_.
        UButton* remove = context_.Async("data-sources.act.remove." + id, QStringLiteral("Удалить из программы"),
            [this, id]() -> QCoro::Task<> { return Remove(id); }, std::string("close"), "icon", "icon");
        remove->SetHeight(16);
        remove->setFixedSize(16, 16);
        remove->IconSize = 8;
        remove->setToolTip(QStringLiteral("Удалить таблицу из программы"));
        return remove;
    }

    HoverRow* SourceRow(const std::string& id, const std::vector<QWidget*>& actions)
    {
        const Json* item = Item(id);
        if (item == nullptr) {
            // Removed, with the rebuild on its way.
            return new HoverRow(context_, {}, false, false);
        }
        const bool shop = IsShop(id);
        const SourcesDialog::Card card = shell_.SourceCard(*item);
        std::string hint;
        // Only a shop shows its card's lines, joined into one hint: "A" and "B" become "A · B". A
        // table has an empty hint and so a single line, which the estimated row height relies on.
        if (shop) {
            for (const std::string& line : card.Lines) {
                hint += (hint.empty() ? "" : " · ") + line;
            }
        }
        const bool checked = Choice().Holds(id);
        const std::string elementId = "data-sources.opt." + id;
        // Whether the source is a shop also picks the shape of its mark. The click holds the id
        // and not the item, since library_ may be replaced while the row lives.
        const MarkedRow row = OptionRow(elementId, shell_.Sources->SourceIcon(*item), card.Title, hint, shop, checked,
            [this, id] { Toggle(id); }, actions);
        Shown(elementId, {id, row.Row, row.Mark, false});
        return row.Row;
    }

    // The connected cabinets of the marketplaces whose goods are loaded, in marketplace order, the
    // service's own before its extra cabinets: a cabinet with goods as its source row, one without
    // as a row that loads them. Connecting a new cabinet needs the integrations window, which the
    // program does not have yet.
    void Shops()
    {
        const std::vector<std::string> keys = ShopKeys();
        Group("shops", "source-market", QStringLiteral("Магазины"),
            keys.empty() ? std::optional<QString>(QStringLiteral("Магазины не подключены")) : std::nullopt,
            {Unbuilt(Ending("connect", QStringLiteral("＋ Подключить магазин")))});
        for (const std::string& key : keys) {
            if (const std::optional<std::string> goods = GoodsOf(key)) {
                const std::string id = *goods;
                UButton* refresh = Action("refresh." + id, QStringLiteral("Обновить"), [this, id]() -> QCoro::Task<> {
                    return RefreshShop(id);
                });
                // The button's key uses a dot and the action a colon, so the element id and the
                // action the caller receives differ although both name the same source.
                group_->layout()->addWidget(SourceRow(id, {refresh, Ending("fields:" + id, "fields." + id, QStringLiteral("Выбрать поля"))}));
                continue;
            }
            const std::string action = "shop:" + key;
            // The row's click and its button end the round with the same action. It is not passed
            // to Shown: nothing is loaded that could be chosen, so its mark stays unchecked until
            // a rebuild.
            group_->layout()->addWidget(OptionRow("data-sources.opt.shop." + key, "source-market", shell_.Sources->MarketTitle(key),
                "товары ещё не загружены", true, false, [this, action] { End(action); },
                {Ending(action, "load." + key, QStringLiteral("Загрузить"))})
                    .Row);
        }
    }

    std::vector<std::string> ShopKeys() const
    {
        MarketplaceAccess* access = shell_.Sources->Marketplace();
        if (access == nullptr) {
            return {};
        }
        // The order here is the order on screen, and a connection whose service is not listed gets
        // no row. Its place is then 3, the size of the list, which the loop below filters out
        // before asking what the connection loads.
        static constexpr std::array<std::string_view, 3> Services {"ozon", "wildberries", "yandex-market"};
        const auto place = [](const std::string& key) {
            return std::find(Services.begin(), Services.end(), SourcesService(key)) - Services.begin();
        };
        std::vector<std::string> keys;
        for (const auto& [key, status] : access->SafeStatuses()) {
            if (place(key) < static_cast<std::ptrdiff_t>(Services.size()) && access->Loads(key).Products) {
                keys.push_back(key);
            }
        }
        // Connection keys are ASCII: their byte order is the ordinal one.
        std::sort(keys.begin(), keys.end(), [&place](const std::string& left, const std::string& right) {
            // Service first, then length, then bytes. Length keeps numbered cabinets in counting
            // order: "ozon" (4 characters), "ozon~2" (6), "ozon~10" (7), where bytes alone would
            // put "ozon~10" before "ozon~2".
            return std::tuple(place(left), left.size(), std::string_view(left)) < std::tuple(place(right), right.size(), std::string_view(right));
        });
        return keys;
    }

    // Compares the market's service with the whole connection key, cabinet suffix included, so
    // "ozon" does not match the goods of "ozon~2". The first match in library order wins.
    std::optional<std::string> GoodsOf(const std::string& key)
    {
        for (const std::string& id : LibraryOrder()) {
            const std::shared_ptr<const MarketInfo> market = shell_.Sources->MarketOf(id);
            if (market && market->Service == key) {
                return id;
            }
        }
        return std::nullopt;
    }

    // Reloaded in place: the dialog stays open.
    QCoro::Task<> RefreshShop(std::string id)
    {
        const QPointer<SourcesList> alive(this);
        // Needs shell_.Shops whenever a shop with goods is listed. The window may be closed during
        // the refresh, hence the check after the wait.
        QCoro::Task<> refreshing = shell_.Shops->RefreshMarket(id);
        co_await std::move(refreshing);
        if (!alive) {
            co_return;
        }
        // library_ is the dialog's own copy, so it has to be taken again before the rebuild. The
        // remembered readability of this source goes too, because its contents may now read
        // differently.
        library_ = shell_.Library();
        readable_.erase(id);
        Rebuild();
    }

    void Fill()
    {
        // Cleared before the widgets are deleted, as buttons_ holds raw pointers to them. The
        // deletion below is immediate, so Fill must not run inside a click of one of these rows;
        // outside the constructor it is reached through the posted Rebuild.
        rows_.clear();
        buttons_.clear();
        QLayout* layout = list_->layout();
        // Taking an item out of a layout leaves its widget alive, so the widget and the item are
        // deleted separately, the widget first while the item can still name it.
        while (QLayoutItem* item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // These are the prefixes that the ids of the list's rows and buttons begin with. The calls
        // stand between deleting the old widgets and making new ones, because a rebuilt row uses
        // the same id again.
        context_.Styles().PruneDynamic("data-sources.opt.", {});
        context_.Styles().PruneDynamic("data-sources.act.", {});
        // Comes before Shape, which reads the main source. The stored shape then describes exactly
        // the list built below, and Refresh compares against it.
        Choice().FixMain(LibraryOrder());
        shape_ = Shape();

        Shops();
        list_->layout()->addWidget(DesignKit::Divider(context_, false));

        std::optional<QString> codesNote;
        // While reading, the file list is empty as well, so this test must come first or the group
        // would claim that there are no files.
        if (!codesRead_) {
            codesNote = QStringLiteral("Читаю файлы с кодами…");
        } else if (codes_.Files->empty()) {
            codesNote = QStringLiteral("Нет файлов с кодами");
        }
        Group("codes", "source-honest", QStringLiteral("Коды маркировки"), codesNote,
            {Ending("codes", QStringLiteral("＋ Загрузить коды"))});
        // Connections of this service are listed for information: they have no mark and no click,
        // and are not passed to Shown. A connection key with a suffix after "~" counts too.
        for (const auto& [key, status] : statuses_) {
            if (SourcesService(key) != "honest-sign") {
                continue;
            }
            std::string title = "Честный знак";
            // Trimmed so that a shop name made of blanks adds no dangling separator to the title.
            const QString shopName = QString::fromStdString(status.Shop).trimmed();
            if (!shopName.isEmpty()) {
                title += " · " + shopName.toStdString();
            }
            UButton* check = Unbuilt(Action("honest." + key, QStringLiteral("Проверить"), [this, key]() -> QCoro::Task<> {
                End("honest:" + key);
                co_return;
            }));
            group_->layout()->addWidget(OptionRow("data-sources.opt.honest." + key, "source-honest", title,
                SourcesDialog::ConnectionHint(status), std::nullopt, false, {}, {check})
                    .Row);
        }
        std::vector<std::string> files;
        // The keys are positions in the file list, which lets a row find its file without a
        // search. They stay valid because codes_ is assigned once, while there are no code rows
        // yet.
        for (std::size_t index = 0; index < codes_.Files->size(); ++index) {
            files.push_back(std::to_string(index));
        }
        RecycledRows(std::move(files), CodeFileRowHeight, [this](const std::string& index) -> QWidget* {
            const HonestFile& file = (*codes_.Files)[std::stoul(index)];
            const std::string id = file.Id;
            const std::string elementId = "data-sources.opt.file." + id;
            // The checked state is read when the row is made and not when the panel is filled, so
            // a row scrolled back into view shows clicks made in the meantime.
            const MarkedRow row = OptionRow(elementId, "source-honest", file.Name, codes_.Hints[id], true, Choice().HoldsFile(id),
                [this, id] {
                    Choice().ClickFile(id);
                    Refresh();
                },
                {});
            Shown(elementId, {id, row.Row, row.Mark, true});
            return row.Row;
        });
        list_->layout()->addWidget(DesignKit::Divider(context_, false));

        std::vector<std::string> chosen;
        std::vector<std::string> earlier;
        for (const Json& item : library_) {
            const std::string id = SourcesItemId(item);
            // Each table lands in exactly one of the two lists, both in library order. Shops were
            // already handled above.
            if (!IsShop(id)) {
                (Choice().Holds(id) ? chosen : earlier).push_back(id);
            }
        }
        Group("tables", "source-file", QStringLiteral("Таблицы: Excel, CSV, Google Таблицы"),
            chosen.empty() ? std::optional<QString>(QStringLiteral("Файл не выбран")) : std::nullopt,
            {Ending("table", QStringLiteral("Выбрать файл")), Ending("google", QStringLiteral("Google Таблица"))});
        // Moves the chosen ids away, so the test for an empty list in the heading has to come
        // before. These rows have no remove button: a table must be unticked first, which moves it
        // to the earlier ones.
        RecycledRows(std::move(chosen), TableRowHeight, [this](const std::string& id) -> QWidget* { return SourceRow(id, {}); });
        if (!earlier.empty()) {
            // The count is taken while the list is still whole, since the ids are moved into the
            // panel below.
            const QString text = showEarlier_ ? QStringLiteral("Скрыть загруженные раньше")
                                              : QStringLiteral("Загруженные раньше (%1)").arg(earlier.size());
            UButton* flip = Action("earlier", text, [this]() -> QCoro::Task<> {
                // Rebuilds directly without comparing shapes, as the flag is part of the shape.
                // The clicked button is deleted by that rebuild, so it has to happen after this
                // handler.
                showEarlier_ = !showEarlier_;
                Rebuild();
                co_return;
            }, true);
            auto* holder = LineHost(Qt::Horizontal, 0, QMargins(10, 2, 0, 6));
            static_cast<QHBoxLayout*>(holder->layout())->addWidget(flip, 0, Qt::AlignLeft);
            static_cast<QHBoxLayout*>(holder->layout())->addStretch(1);
            group_->layout()->addWidget(holder);
        }
        if (showEarlier_) {
            RecycledRows(std::move(earlier), TableRowHeight, [this](const std::string& id) -> QWidget* {
                return SourceRow(id, {RemoveButton(id)});
            });
        }
        // Last, when all the headers' and fixed rows' buttons have been gathered. Links and remove
        // buttons are not among them and keep their own size.
        std::vector<QWidget*> widths(buttons_.begin(), buttons_.end());
        DesignKit::SameWidth(widths);
    }

    // Built again once the click that asked for it is over: the click's own control goes with it.
    void Rebuild()
    {
        // The list may be gone by the time the post runs, so it is held weakly. Several requests
        // in a row simply fill the list several times, each from the state at that moment.
        context_.Styles().Dispatcher().Post(UiPriority::Normal, context_, window_, [list = QPointer<SourcesList>(this)] {
            if (list) {
                list->Fill();
            }
        });
    }

    void Toggle(const std::string& id)
    {
        // The choice is told through the predicate which ids are shops, as it holds ids without
        // knowing the library.
        Choice().Toggle(id, [this](const std::string& candidate) { return IsShop(candidate); }, LibraryOrder());
        Refresh();
    }

    void Refresh()
    {
        Choice().FixMain(LibraryOrder());
        // When the shape differs, the rows are left as they are: Fill will make them from the
        // choice. Otherwise the loop below has to bring every living row up to date, because one
        // click can change the marks of other rows as well.
        if (Shape() != shape_) {
            Rebuild();
            return;
        }
        // Only the rows whose state changed are painted again.
        for (const auto& [elementId, row] : rows_) {
            // The same text could be the id of a file and of a source, so each row asks the part
            // of the choice it belongs to.
            const bool checked = row.CodeFile ? Choice().HoldsFile(row.Id) : Choice().Holds(row.Id);
            if (row.Row && row.Row->Selected() != checked) {
                row.Row->SetSelected(checked);
            }
            if (row.Mark) {
                row.Mark->SetChecked(checked);
            }
        }
    }

    QCoro::Task<> Remove(std::string id)
    {
        const QPointer<SourcesList> alive(this);
        // The question stands over this dialog, so its window is passed as the owner. A refusal
        // returns false and leaves the library copy, the choice and the rows untouched.
        QCoro::Task<bool> removing = shell_.RemoveSource(id, window_.data());
        const bool removed = co_await std::move(removing);
        if (!alive || !removed) {
            co_return;
        }
        library_ = shell_.Library();
        readable_.erase(id);
        // Keeps the returned choice from naming a table that is gone. Fill then settles the main
        // source against the library just taken.
        Choice().Remove(id);
        Rebuild();
    }

    SourcesDialog::Shell shell_;
    // Must stay declared after shell_: members are initialised in order of declaration, and this
    // reference is taken from the shell already moved into place.
    UiContext& context_;
    QPointer<DialogWindow> window_;
    // Shared with Show, as is the failure below, because Show reads both after the window and this
    // list may have been destroyed.
    std::shared_ptr<SourcesDialog::Round> outcome_;
    std::shared_ptr<std::exception_ptr> failure_;
    CodeFileList codes_;
    // Turns true once, on a successful reading, and is not reset by rebuilds.
    bool codesRead_ = false;
    // A round's end asked for before the store answered.
    std::optional<std::string> pendingEnd_;
    std::vector<Json> library_;
    IntegrationStatusStore::Statuses statuses_;
    std::map<std::string, bool> readable_;
    // By element id; rows that left the view are null.
    std::map<std::string, ShownRow> rows_;
    std::vector<UButton*> buttons_;
    // Kept across rebuilds, so the earlier tables stay shown or hidden as the user left them while
    // the dialog is open.
    bool showEarlier_ = true;
    std::string shape_;
    QWidget* list_ = nullptr;
    // Belongs to the list's layout and is deleted with it in Fill; it is valid again from the next
    // call of Group.
    QWidget* group_ = nullptr;
};

}

// For 12 products, 3 free of 40 and the day "05.02" this gives "загружен 05.02 · 12 товаров ·
// свободно 3 из 40"; with an empty day the text starts at the product count. The word follows the
// Russian plural: 1 товар, 2 товара, 5 товаров.
std::string SourcesDialog::CodeFileHint(std::size_t products, std::int64_t free, std::int64_t total, const std::string& loadedDay)
{
    const auto n = static_cast<std::int64_t>(products);
    std::string counts = std::to_string(n) + " " + CountWords::Word(n, "товар", "товара", "товаров") + " · свободно "
        + Orvane::Core::CultureNumbers::Grouped(free) + " из " + Orvane::Core::CultureNumbers::Grouped(total);
    return loadedDay.empty() ? counts : "загружен " + loadedDay + " · " + counts;
}

std::string SourcesDialog::ConnectionHint(const IntegrationStatus& status)
{
    // Tested first, so a test connection says so even when it has an expiry. Otherwise the expiry
    // is shown as a local day, and a connection without one is just called connected.
    if (status.Test) {
        return "тестовый режим";
    }
    return status.ExpiresAt ? "подключено до " + SourcesLocal(*status.ExpiresAt, "dd.MM.yyyy") : "подключено";
}

QCoro::Task<SourcesDialog::Round> SourcesDialog::Show(Shell shell, SourceChoice choice)
{
    // The reading begins before the window is built, so the two overlap. The pointer and the
    // function are copied because shell is moved away below; labelFiles is called on the worker
    // and must not touch widgets.
    QFuture<CodeFileList> codeFiles
        = OnWorker([codes = shell.Codes, labelFiles = shell.LabelFiles] { return ReadCodeFiles(codes, labelFiles); });
    std::unique_ptr<DialogWindow> window = Dialogs::Create(*shell.Context, WindowId, "Источники данных", 760, 640);
    Dialogs::CloseOnly(*window);
    Dialogs::HeightToContent(*window);
    auto outcome = std::make_shared<Round>();
    auto failure = std::make_shared<std::exception_ptr>();
    // Taken out before shell is moved into the list, as the dialog is opened after that.
    QWidget* owner = shell.Owner;
    // Owned by the window through its QObject parent, so there is no delete here. The future is
    // passed as a copy that shares one result, which lets this function wait for it again below.
    new SourcesList(std::move(shell), *window, std::move(choice), codeFiles, outcome, failure);
    co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
    // The reading uses the store's cache, which the caller may let go once this returns.
    try {
        // Converting to a future of void waits for the end without fetching the list a second
        // time. After an early cancel this holds Show back until the worker has finished with the
        // store.
        co_await QFuture<void>(codeFiles);
    } catch (...) {
        // Its failure is the outcome's.
    }
    // A failed reading takes precedence over whatever the outcome holds: the caller gets the
    // exception and no round.
    if (*failure) {
        std::rethrow_exception(*failure);
    }
    co_return *outcome;
}

}
