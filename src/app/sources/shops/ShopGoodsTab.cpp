// The goods tab's controls over its kept state: the search, the warning bar, the counts and bulk
// row, and the list that makes only the rows in view.
#include "sources/shops/ShopGoodsTab.h"

#include "appcore/sources/shops/ShopTexts.h"
#include "appearance/styles/InterfaceStyles.h"
#include "sources/ChoiceMark.h"
#include "sources/shops/ShopDisplayText.h"
#include "sources/shops/ShopFrame.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/colours/DesignTokens.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/dialogs/formkit/DataWindowChrome.h"
#include "toolkit/fields/UField.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/rows/HoverRow.h"
#include "toolkit/rows/ListColumns.h"
#include "toolkit/rows/RecycledRowsPanel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace Tamsel {
namespace {

// A row's height until it is measured: a 26-pixel barcode button, the hover row's padding, the
// frame's border and the line above.
constexpr double GoodsRowHeight = 26 + 10 + 4 + 1;

// Shows the kept state of the goods and sends the user's clicks back into it; the selection, the
// picked barcodes, the search and the current product live in state_, not in the widgets. A change
// to the list's content goes through Fill, which gives the list new keys, and a change to the look
// of rows goes through Paint. The list asks Row for a widget when it needs one, and rows_
// remembers those made so that Paint can recolour them. Fill ends in Paint, which also updates the
// warning bar and the count and then calls changed_.
QColor GoodsColour(UiContext& context, const char* token)
{
    return QColor(QString::fromStdString(DesignTokens::Hex(token, DesignKit::Theme(context))));
}

// The monospaced face of the barcodes: Consolas where it is, else DejaVu Sans Mono
// (fonts-dejavu-core, on every machine the program installs on).
void GoodsMonospace(QWidget& text)
{
    QFont font = text.font();
    font.setFamilies({QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
    text.setFont(font);
}

}

// The dialog is the QObject parent and so deletes the tab. The first Fill runs in here, so changed
// is already called before the constructor returns and must not rely on the finished tab.
ShopGoodsTab::ShopGoodsTab(UiContext& context, QWidget& dialog, std::vector<ShopProduct> products, const ShopChoice& start,
    std::function<void()> changed)
    : QObject(&dialog)
    , context_(context)
    , dialog_(&dialog)
    , state_(std::move(products), start)
    , changed_(std::move(changed))
    , columns_(std::make_unique<ListColumns>(context, "shop-goods", "16!,96,*,190", 10))
{
    list_ = new RecycledRowsPanel(context_, 0, GoodsRowHeight, true);
    QWidget* header = columns_->Header("data-shop.goods.columns", {"", "Артикул", "Название", "Штрихкод"}, QMargins(12, 0, 12, 0), 34);
    QWidget* framed = ShopFrame(context_, "data-shop.goods.", TopArea(), header, list_);

    root_ = LineHost(Qt::Vertical, 0);
    search_ = context_.Field("data-shop.goods.search", "Поиск по артикулу или названию", QString(), "search");
    search_->SetPlaceholder(QStringLiteral("Поиск по артикулу или названию"));
    // An edit of the text narrows the list at once, through a full Fill, because the set of shown
    // products changes.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        state_.SetSearch(text.toStdString());
        Fill();
    });
    root_->layout()->addWidget(search_);
    static_cast<QVBoxLayout*>(root_->layout())->addSpacing(10);

    warning_ = new DesignKit::TokenBox(context_, "WarnBack", std::string("WarnLine"), 8);
    warning_->setObjectName(QStringLiteral("data-shop.goods.warning"));
    warning_->SetPadding(QMargins(10, 4, 10, 4));
    auto* bar = LineHost(Qt::Horizontal, 10);
    bar->layout()->addWidget(new DesignKit::TokenText(context_, "Text", QStringLiteral("Выберите один штрихкод"), 13));
    position_ = new DesignKit::TokenText(context_, "WarnText", QString(), 13);
    position_->setObjectName(QStringLiteral("data-shop.goods.position"));
    bar->layout()->addWidget(position_);
    static_cast<QHBoxLayout*>(bar->layout())->addStretch(1);
    const auto arrow = [this](const char* id, const char* text, const char* icon, int direction) {
        UButton* button = context_.Button(id, QString::fromUtf8(text), [this, direction] { Step(direction); }, std::string(icon), "icon", "icon", 22);
        button->setFixedSize(22, 22);
        button->setToolTip(QString::fromUtf8(text));
        return button;
    };
    bar->layout()->addWidget(arrow("data-shop.goods.nav.previous", "Предыдущий товар без штрихкода", "chevron-up", -1));
    bar->layout()->addWidget(arrow("data-shop.goods.nav.next", "Следующий товар без штрихкода", "chevron-down", 1));
    warning_->SetChild(bar);
    root_->layout()->addWidget(warning_);
    // The gap is a widget of its own rather than layout spacing, so that Paint can hide it with
    // the bar. Fixed spacing would leave 10 empty pixels when nothing needs a barcode.
    warningGap_ = new QWidget;
    warningGap_->setFixedHeight(10);
    root_->layout()->addWidget(warningGap_);
    root_->layout()->addWidget(framed);
    static_cast<QVBoxLayout*>(root_->layout())->setStretchFactor(framed, 1);
    // Must stay last: Paint, reached from here, uses warning_, warningGap_, position_ and count_
    // without checking them.
    Fill();
}

// Deleting through the unique_ptr in columns_ needs the complete ListColumns type, which is
// included here.
ShopGoodsTab::~ShopGoodsTab() = default;

QWidget* ShopGoodsTab::TopArea()
{
    auto* top = LineHost(Qt::Vertical, 6, QMargins(0, 0, 0, 8));
    auto* links = LineHost(Qt::Horizontal, 12);
    UButton* all = context_.Button("data-shop.goods.all", QStringLiteral("Выбрать все"), [this] {
        state_.SelectAll();
        Fill();
    }, std::nullopt, "button", "link", 22);
    UButton* none = context_.Button("data-shop.goods.none", QStringLiteral("Снять все"), [this] {
        state_.SelectNone();
        Fill();
    }, std::nullopt, "button", "link", 22);
    links->layout()->addWidget(all);
    links->layout()->addWidget(none);
    static_cast<QHBoxLayout*>(links->layout())->addStretch(1);
    count_ = new DesignKit::TokenText(context_, "TextMuted", QString(), 12);
    count_->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    count_->setObjectName(QStringLiteral("data-shop.goods.count"));
    links->layout()->addWidget(count_);
    top->layout()->addWidget(links);
    // Without bulk options the row is not built and bulk_ gets no button, which is why PickBulk
    // tests it first.
    if (!state_.BulkOptions().empty()) {
        auto* bulkRow = LineHost(Qt::Horizontal, 10);
        bulkRow->layout()->addWidget(new DesignKit::TokenText(context_, "Text", QStringLiteral("Подбор по началу штрихкода"), 13));
        bulk_ = context_.Async("data-shop.goods.bulk", QStringLiteral("Выберите"), [this] { return PickBulk(); });
        bulk_->SetHeight(26);
        bulk_->setFixedHeight(26);
        bulk_->setMinimumWidth(200);
        bulkRow->layout()->addWidget(bulk_);
        static_cast<QHBoxLayout*>(bulkRow->layout())->addStretch(1);
        top->layout()->addWidget(bulkRow);
    }
    return top;
}

void ShopGoodsTab::Fill()
{
    // The old entries go before the list is set, since they point to widgets of the previous
    // filling and hold its product indexes.
    rows_.clear();
    // Row ids are built from the place in the list, so new rows repeat the ids of old ones; what
    // was kept under the prefix is pruned first.
    context_.Styles().PruneDynamic(RowPrefix, {});
    std::vector<std::size_t> shown = state_.ShownIndexes();
    std::vector<std::string> keys;
    keys.reserve(shown.size());
    for (const std::size_t index : shown) {
        keys.push_back(state_.Products()[index].Key);
    }
    // The list counts shown rows, while state_ counts products, and shown translates between them.
    // If the search leaves products 0 and 2, shown is {0, 2} and the list's row 1 is built from
    // product 2. The closure owns the vector because rows are made after Fill has returned.
    list_->Set(std::move(keys), [this, shown = std::move(shown)](std::size_t row) { return Row(row, shown[row]); });
    Paint();
}

QWidget* ShopGoodsTab::Row(std::size_t shownIndex, std::size_t product)
{
    const ShopProduct& goods = state_.Products()[product];
    const std::string rowId = RowPrefix + std::to_string(shownIndex);
    QWidget* cells = columns_->Row();
    auto* grid = static_cast<GridLayout*>(cells->layout());
    const ChildPlacement centred {.Vertical = ChildAlignment::Centre};
    auto* mark = new ChoiceMark(context_, false, state_.Selected(goods.Key));
    grid->Add(mark, {.Column = 0}, centred);
    auto* article = new DesignKit::TokenText(context_, "TextMuted", ShopDisplayText(goods.Article), 13);
    grid->Add(article, {.Column = 1}, centred);
    auto* title = new DesignKit::TokenText(context_, "Text", ShopDisplayText(goods.Title), 13);
    title->setToolTip(ShopDisplayText(goods.Title, 2000));
    grid->Add(title, {.Column = 2}, centred);
    grid->Add(BarcodeCell(rowId, product), {.Column = 3}, centred);

    // The click handler keeps its own copy of the key, as the goods reference ends with this call.
    // It calls Paint and not Fill: a toggle leaves the rows in place and changes only their look
    // and the counts.
    const std::string key = goods.Key;
    auto* hover = new HoverRow(context_, [this, key] {
        state_.Toggle(key);
        Paint();
    }, false, false);
    // The 5 pixels above and below are the 10 in GoodsRowHeight, and the frame's 2 and 2 are its
    // 4. With the 26-pixel button and the 1-pixel line they make 41, so a change here belongs
    // there too.
    hover->SetPadding(QMargins(10, 5, 10, 5));
    hover->SetChild(cells);
    hover->setObjectName(QString::fromStdString(rowId));
    hover->setAccessibleName(ShopDisplayText(goods.Article) + QLatin1Char(' ') + ShopDisplayText(goods.Title));
    // The undecided product's background under the hover row, and the current one's border round it.
    auto* back = new RoundedBox;
    back->SetChild(hover);
    auto* frame = new RoundedBox;
    frame->SetPadding(QMargins(2, 2, 2, 2));
    frame->SetChild(back);

    auto* row = LineHost(Qt::Vertical, 0);
    if (shownIndex > 0) {
        row->layout()->addWidget(DesignKit::RowLine(context_, 12, 12));
    }
    row->layout()->addWidget(frame);
    // A product scrolled out and back in gets a new widget under the same key, so the entry is
    // overwritten; a plain insert would keep the old pointers.
    rows_.insert_or_assign(key, ShownRow {product, frame, back, mark, title});
    // Paint reaches only rows that already exist, so a row made later by scrolling has to get its
    // colours here.
    PaintRow(rows_.at(key));
    return row;
}

QWidget* ShopGoodsTab::BarcodeCell(const std::string& rowId, std::size_t product)
{
    const ShopProduct& goods = state_.Products()[product];
    // No barcode gives an empty text and a single one is shown as plain text, since there is
    // nothing to choose. From two on the cell is a button with a menu.
    if (goods.Barcodes.size() <= 1) {
        auto* text = new DesignKit::TokenText(context_, "TextMuted",
            goods.Barcodes.empty() ? QString() : ShopDisplayText(goods.Barcodes.front()), 12);
        GoodsMonospace(*text);
        text->setContentsMargins(9, 0, 9, 0);
        return text;
    }
    const std::string menuId = rowId + ".barcode.menu";
    // The handler needs the button that is only created by the call it is passed to, so it shares
    // a holder that is filled right after. The QPointer inside turns null when the row's widget is
    // deleted.
    auto anchor = std::make_shared<QPointer<UButton>>();
    UButton* button = context_.Async(rowId + ".barcode", QString(), [this, product, anchor, menuId] {
        return PickBarcode(product, *anchor, menuId);
    });
    *anchor = button;
    button->SetHeight(26);
    button->setFixedHeight(26);
    const std::optional<std::string> chosen = state_.Barcode(goods);
    button->SetZiver(chosen ? ShopDisplayText(*chosen) : QStringLiteral("Выберите штрихкод"));
    return button;
}

QCoro::Task<> ShopGoodsTab::PickBarcode(std::size_t product, QPointer<UButton> button, std::string menuId)
{
    if (!button || !dialog_) {
        co_return;
    }
    std::vector<DataWindowChrome::PickEntry> entries;
    for (const std::string& barcode : state_.Products()[product].Barcodes) {
        entries.emplace_back(barcode, ShopDisplayText(barcode).toStdString());
    }
    QCoro::Task<std::optional<std::string>> picking = DataWindowChrome::Pick(*dialog_, *button, context_, std::move(menuId), std::move(entries));
    const std::optional<std::string> picked = co_await std::move(picking);
    if (!picked || !dialog_) {
        co_return;
    }
    state_.Pick(state_.Products()[product].Key, *picked);
    // The row may have been dropped while the menu was open. The pick is stored all the same, and
    // a row made later reads its text from state_.
    if (button) {
        button->SetZiver(ShopDisplayText(*picked));
    }
    Paint();
}

QCoro::Task<> ShopGoodsTab::PickBulk()
{
    if (!dialog_ || bulk_ == nullptr) {
        co_return;
    }
    std::vector<DataWindowChrome::PickEntry> entries;
    for (const ShopBulkOption& option : state_.BulkOptions()) {
        entries.emplace_back(option.Key, option.Label);
    }
    QCoro::Task<std::optional<std::string>> picking
        = DataWindowChrome::Pick(*dialog_, *bulk_, context_, "data-shop.goods.bulk.menu", std::move(entries));
    const std::optional<std::string> picked = co_await std::move(picking);
    if (!picked || !dialog_) {
        co_return;
    }
    // Pick returns only the option's key, so its label is looked up again to be shown on the
    // button.
    for (const ShopBulkOption& option : state_.BulkOptions()) {
        if (option.Key == *picked) {
            bulk_->SetZiver(QString::fromStdString(option.Label));
        }
    }
    state_.ApplyBulk(*picked);
    // Fill is needed here, as the barcode buttons take their text when a row is built and PaintRow
    // does not touch it.
    Fill();
}

void ShopGoodsTab::PaintRow(const ShownRow& row)
{
    const ShopProduct& goods = state_.Products()[row.Product];
    const bool selected = state_.Selected(goods.Key);
    const bool undecided = state_.Undecided(goods);
    // Current is marked only while it is also undecided. The frame's colour fills the whole box,
    // and the opaque warning background on top of it leaves just the 2-pixel edge visible as a
    // border.
    const bool current = undecided && state_.Current() == goods.Key;
    if (row.Mark) {
        row.Mark->SetChecked(selected);
    }
    if (auto* title = static_cast<DesignKit::TokenText*>(row.Title.data())) {
        const char* token = selected ? "Text" : "TextMuted";
        // The token is set only when it differs, because Paint passes over all the made rows at
        // each click.
        if (title->Token() != token) {
            title->SetToken(token);
        }
    }
    if (row.Back) {
        row.Back->SetColours(undecided ? GoodsColour(context_, "WarnBack") : QColor(Qt::transparent), std::nullopt);
    }
    if (row.Frame) {
        row.Frame->SetColours(current ? GoodsColour(context_, "WarnIcon") : QColor(Qt::transparent), std::nullopt);
    }
}

void ShopGoodsTab::Paint()
{
    // Comes before the reads below, so that the rows, the bar and the position text all show the
    // same settled state.
    state_.Settle();
    const std::vector<std::string> needing = state_.Needing();
    for (auto made = rows_.begin(); made != rows_.end();) {
        // A null Frame means the list has deleted that row. The entry is erased and the loop goes
        // on from the iterator erase returns, since the old one is no longer valid.
        if (!made->second.Frame) {
            made = rows_.erase(made);
            continue;
        }
        PaintRow(made->second);
        ++made;
    }
    warning_->setVisible(!needing.empty());
    warningGap_->setVisible(!needing.empty());
    position_->SetText(QString::fromStdString(state_.Position()));
    count_->SetText(QString::fromStdString(ShopTexts::SelectedOf(
        static_cast<std::int64_t>(state_.SelectedCount()), static_cast<std::int64_t>(state_.Products().size()))));
    if (changed_) {
        changed_();
    }
}

void ShopGoodsTab::Step(int direction)
{
    if (state_.Step(direction)) {
        // Clearing the field would otherwise emit textChanged, whose handler sets the search and
        // calls Fill a second time.
        const QSignalBlocker quiet(search_);
        search_->clear();
        Fill();
    } else {
        Paint();
    }
    // Runs after the refill, because Reveal looks the product up among the keys the list holds
    // now. Without a current product the list stays where it is.
    if (state_.Current()) {
        Reveal(*state_.Current());
    }
}

void ShopGoodsTab::Reveal(const std::string& key)
{
    const std::vector<std::string>& keys = list_->Keys();
    const auto found = std::find(keys.begin(), keys.end(), key);
    // A key the list does not hold, such as one hidden by the search, is ignored. With keys {a,
    // c}, revealing c gives row 1, its place in the list and not its product index.
    if (found != keys.end()) {
        list_->Reveal(static_cast<std::size_t>(found - keys.begin()));
    }
}

}
