// The left blocks' headers, contents, gaps and kept order.
#include "datapanel/DataBlocks.h"

#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/Section.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/scrolling/BandDrag.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QWidget>

#include <algorithm>
#include <set>

namespace Tamsel {

// Keeps the stacked blocks of the side bar in step with which of them are open, which headers were
// last set, and their order in the container's layout. The layout is the only record of that
// order, so keys and neighbours are read from it anew whenever they are needed. Header clicks,
// drops and a restored order all end in ApplyDataBlocks, which derives visibility, chevrons and
// gaps from this state. Widgets are held through QPointer, so one that is destroyed reads as null
// instead of dangling.
DataBlocks::DataBlocks(UiContext& context, Panel panel)
    : context_(context)
    , panel_(std::move(panel))
{
}

void DataBlocks::Attach(QWidget& container, QWidget& integrations, QWidget& variables)
{
    container_ = &container;
    integrations_ = &integrations;
    variables_ = &variables;
}

// Returns a header without a parent and does not record it: the caller places it and passes it to
// the matching header setter, or ApplyDataBlocks will not adjust it. The expanded flag picks only
// the first chevron.
QWidget* DataBlocks::BlockHeader(const std::string& idPrefix, const QString& title, bool expanded,
    std::function<void()> toggle, QWidget* trailing, QWidget& block)
{
    UButton* button = context_.Button(idPrefix + ".header", title,
        [this, toggle = std::move(toggle)] {
            // The toggle runs first because ApplyDataBlocks reads the expanded flags as they stand
            // at that moment.
            toggle();
            ApplyDataBlocks();
        },
        expanded ? "chevron-down" : "chevron-right", "disclosure", "headerContent", 36);
    button->setSizePolicy(QSizePolicy::Expanding, button->sizePolicy().verticalPolicy());
    button->IconSize = 8;
    button->IconBox = 12;
    button->Gap = 12;
    DragBy(*button, block);

    auto* header = new QWidget;
    auto* grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 1);
    grid->setSpacing(0);
    grid->addWidget(new UPanel(context_, Section::HeaderBacking(idPrefix + ".header.backing", title), button, {}), 0, 0);
    if (trailing != nullptr) {
        if (auto* trailingButton = dynamic_cast<UButton*>(trailing)) {
            trailingButton->IconSize = 10;
        }
        // The holder shares cell 0,0 with the backing. Its alignment keeps it at its own size on
        // the right, so the rest of the button can still be clicked.
        auto* holder = new QWidget;
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 6, 0);
        row->addWidget(trailing);
        grid->addWidget(holder, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    }
    return header;
}

void DataBlocks::DragBy(UButton& handle, QWidget& block)
{
    new BandDrag(context_, handle, block, [this] { Dropped(); });
}

// Expects the layout to hold the new order already. RestoreLeftBlocks does not come through here,
// so restoring an order does not report it back to be kept.
void DataBlocks::Dropped()
{
    ApplyDataBlocks();
    if (panel_.KeepOrder) {
        panel_.KeepOrder(LeftBlockOrder());
    }
}

// Blocks are told apart by address; whatever is neither of the two attached ones gets the layers
// key.
std::string DataBlocks::LeftBlockKey(const QWidget& block) const
{
    if (&block == integrations_) {
        return IntegrationsKey;
    }
    return &block == variables_ ? VariablesKey : LayersKey;
}

std::vector<QWidget*> DataBlocks::Blocks() const
{
    std::vector<QWidget*> blocks;
    QLayout* layout = container_ ? container_->layout() : nullptr;
    for (int i = 0; layout && i < layout->count(); ++i) {
        if (QWidget* widget = layout->itemAt(i)->widget()) {
            blocks.push_back(widget);
        }
    }
    return blocks;
}

std::vector<std::string> DataBlocks::LeftBlockOrder() const
{
    std::vector<std::string> keys;
    for (const QWidget* block : Blocks()) {
        keys.push_back(LeftBlockKey(*block));
    }
    return keys;
}

void DataBlocks::RestoreLeftBlocks(const Orvane::Core::Json& node)
{
    auto* stack = container_ ? qobject_cast<QBoxLayout*>(container_->layout()) : nullptr;
    if (stack == nullptr || !node.is_array()) {
        return;
    }
    std::vector<std::string> stored;
    for (const Orvane::Core::Json& item : node) {
        // A non-string item still takes a place in the list, so the count compared below remains
        // that of the node.
        stored.push_back(item.is_string() ? item.get<std::string>() : std::string());
    }
    const std::vector<QWidget*> blocks = Blocks();
    // Multisets ignore order but count repeats: layers, layers, variables has the right length for
    // three different blocks and is still refused.
    std::multiset<std::string> wanted(stored.begin(), stored.end());
    std::multiset<std::string> present;
    for (const QWidget* block : blocks) {
        present.insert(LeftBlockKey(*block));
    }
    if (stored.size() != blocks.size() || wanted != present) {
        return;
    }
    // removeWidget takes a block out of the layout without deleting it or changing its parent.
    // Emptying the layout of blocks first lets each insertion index below equal the stored
    // position.
    for (QWidget* block : blocks) {
        stack->removeWidget(block);
    }
    for (std::size_t i = 0; i < stored.size(); ++i) {
        // The multiset match guarantees a hit, so the result is dereferenced without a check
        // against end().
        const auto block = std::find_if(blocks.begin(), blocks.end(),
            [this, &key = stored[i]](const QWidget* candidate) { return LeftBlockKey(*candidate) == key; });
        stack->insertWidget(static_cast<int>(i), *block);
    }
    ApplyDataBlocks();
}

std::vector<QWidget*> DataBlocks::Contents(const QWidget& block, const QWidget* header)
{
    std::vector<QWidget*> contents;
    QLayout* layout = block.layout();
    for (int i = 0; layout && i < layout->count(); ++i) {
        QWidget* widget = layout->itemAt(i)->widget();
        if (widget && widget != header) {
            contents.push_back(widget);
        }
    }
    return contents;
}

void DataBlocks::ApplyBlock(QWidget& block, QWidget* header, bool expanded)
{
    for (QWidget* child : Contents(block, header)) {
        child->setVisible(expanded);
    }
    if (header == nullptr) {
        return;
    }
    // The search is recursive and also finds a trailing button, so the icon changes only where
    // Ziver() equals one of the two titles. A title changed at the BlockHeader call must be
    // changed here too.
    for (UButton* button : header->findChildren<UButton*>()) {
        if (button->Ziver() == QStringLiteral("Интеграции") || button->Ziver() == QStringLiteral("Переменные")) {
            button->SetIcon(expanded ? "chevron-down" : "chevron-right");
        }
    }
}

bool DataBlocks::OpenWithContents(const QWidget& block) const
{
    if (&block == integrations_) {
        return integrationsExpanded_ && !Contents(block, integrationsHeader_).empty();
    }
    if (&block == variables_) {
        return variablesExpanded_ && !Contents(block, variablesHeader_).empty();
    }
    return false;
}

void DataBlocks::ApplyDataBlocks()
{
    if (!integrations_ || !variables_) {
        return;
    }
    ApplyBlock(*integrations_, integrationsHeader_, integrationsExpanded_);
    ApplyBlock(*variables_, variablesHeader_, variablesExpanded_);
    const std::vector<QWidget*> blocks = Blocks();
    for (const auto& [block, header] : {std::pair {integrations_.data(), integrationsHeader_.data()},
             std::pair {variables_.data(), variablesHeader_.data()}}) {
        if (header == nullptr) {
            continue;
        }
        const auto at = std::find(blocks.begin(), blocks.end(), block);
        // The order of the tests matters: at - 1 exists only once at is neither end() nor begin().
        // With integrations open and filled above variables, the variables header gets a top
        // margin of 10; the first block gets 0.
        const bool gap = at != blocks.end() && at != blocks.begin() && OpenWithContents(**(at - 1));
        header->layout()->setContentsMargins(0, gap ? OpenBlockGap : 0, 0, 1);
    }
}

}
