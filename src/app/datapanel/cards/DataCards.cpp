// The data cards of the inspector, rebuilt when their signature changed.
#include "datapanel/cards/DataCards.h"

#include "appcore/datapanel/DataCard.h"
#include "appcore/datapanel/LabelTables.h"
#include "appcore/output/FieldCounterStore.h"
#include "appearance/styles/InterfaceStyles.h"
#include "core/json/ValueRules.h"
#include "datapanel/SourceCards.h"
#include "datapanel/binding/Binding.h"
#include "datapanel/cards/CardView.h"
#include "documents/editing/EditableDocument.h"
#include "editor/StageEditor.h"
#include "mainwindow/ShellServices.h"
#include "sources/LabelSources.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"

#include <QBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace Tamsel {
namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// Made without a parent and hidden: InsertCardPanel's layout adopts it, and RefreshDataCards shows
// it once it has something in it.
QWidget* NewCardPanel()
{
    auto* panel = new QWidget;
    auto* stack = new QVBoxLayout(panel);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    panel->hide();
    return panel;
}

// The rows must already have a box layout. The index is capped at the number of items, so asking
// for place 1 in an empty layout gives place 0.
void InsertCardPanel(QWidget& rows, QWidget* panel, int index)
{
    auto* layout = qobject_cast<QBoxLayout*>(rows.layout());
    layout->insertWidget(std::min(index, layout->count()), panel);
}

void EmptyCardPanel(QWidget& panel)
{
    QLayout* layout = panel.layout();
    // A card's own buttons rebuild only after their click is over (Step, Binding), so the
    // controls go at once.
    while (QLayoutItem* item = layout->takeAt(0)) {
        // takeAt passes the item to the caller, and deleting a layout item doesn't delete its
        // widget, so both are deleted here.
        delete item->widget();
        delete item;
    }
}

}

DataCards::DataCards(ShellServices& services, LabelTables& tables, LabelSources& sources, SourceCards& cards,
    Binding& binding, const CardCodes* codes, Panel panel)
    : services_(services)
    , tables_(tables)
    , sources_(sources)
    , cards_(cards)
    , binding_(binding)
    , codes_(codes)
    , panel_(std::move(panel))
{
}

void DataCards::BuildDataCards(QWidget& textRows, QWidget& barcodeRows)
{
    textPanel_ = NewCardPanel();
    barcodePanel_ = NewCardPanel();
    InsertCardPanel(textRows, textPanel_, 0);
    InsertCardPanel(barcodeRows, barcodePanel_, 1);
}

// Ends in one of three ways: nothing when the signature is the same, a refill of the present card
// when only the row differs, or else both panels emptied and one filled again. The signature is
// compared before the card is built, so an unchanged refresh costs no card.
void DataCards::RefreshDataCards()
{
    // The panels are guarded pointers, null before BuildDataCards and again once their rows have
    // been deleted.
    if (!textPanel_ || !barcodePanel_) {
        return;
    }
    StageEditor& author = services_.Author();
    const DocumentFields::DocumentPtr document = author.Document()->CurrentShared();
    const auto selection = author.Selection();
    // Points into the local copy of the selection, so it holds for this call only. Two or more
    // selected objects count as none.
    const Json* object = document && selection.size() == 1 ? &selection[0] : nullptr;
    // "" for an object without a slot.
    const std::string slotKey(object ? DocumentFields::Slot(*object).value_or("") : "");
    // The table is read only for a text or barcode selected alone: most refreshes have none.
    const bool shown = object != nullptr && !slotKey.empty();
    const std::vector<Json> entries = shown ? tables_.Library() : std::vector<Json>();
    const std::optional<Json> source = shown ? tables_.ChosenSource(document.get(), entries) : std::nullopt;
    const std::optional<TableData> table = source ? tables_.ReadTable(*source, document.get()) : std::nullopt;
    // Stays 0 without a table, so the signature still has a row part.
    const std::int32_t row = table ? tables_.CurrentRow(document.get(), *table) : 0;

    // The row apart: another row of the same card refills the card in place.
    std::string cardKey;
    std::string signature;
    // With nothing to show, both strings stay empty, and an empty signature is what hides the
    // panels below.
    if (shown) {
        // Document "d" at version 7 with object "t1" and no source gives "d7|t1||" before the row.
        // Row 3 then makes the signature "d7|t1||3|…", while cardKey has nothing between the bars
        // and so stays the same for each row.
        const std::string before = ValueRules::S(*document, "id") + std::to_string(author.Document()->Version()) + "|"
            + ValueRules::S(*object, "id") + "|" + (source ? ValueRules::S(*source, "id") + tables_.JoinedVersion(*source) : "")
            + "|";
        // The theme is part of the key, so a change of theme builds the card anew rather than
        // refilling it.
        const std::string after = "|" + sources_.ZiverData().dump() + "|" + services_.Context().Styles().Theme();
        cardKey = before + after;
        signature = before + std::to_string(row) + after;
    }
    if (signature == signature_) {
        return;
    }
    // Built before the old controls are removed, so that it can first be tried on the card still
    // standing.
    const std::optional<PanelTexts::DataCard> card = shown ? BuildCard(document, *object, slotKey, source, table, row, entries) : std::nullopt;
    // The order of the tests matters: Refill changes the controls, so it runs only once the keys
    // match and both cards exist. On success the panel isn't emptied, and the binding row above
    // the card stays as well.
    if (shown && cardKey == cardKey_ && card && card_ && card_->Refill(*card, Caption(*card, table, row))) {
        signature_ = std::move(signature);
        row_ = row;
        return;
    }
    signature_ = std::move(signature);
    cardKey_ = std::move(cardKey);
    // The view goes first, then the controls it points to. It doesn't own its box: the panel does,
    // and EmptyCardPanel deletes it.
    card_.reset();
    EmptyCardPanel(*textPanel_);
    EmptyCardPanel(*barcodePanel_);
    // Placed between the deletion of the old arrows, whose ids start with this prefix, and the
    // making of new ones under the same ids.
    services_.Context().Styles().PruneDynamic("editor.property.data.", {});
    if (signature_.empty()) {
        textPanel_->hide();
        barcodePanel_->hide();
        return;
    }

    // A slot other than "text" goes to the barcode panel.
    const bool text = slotKey == "text";
    QWidget& target = text ? *textPanel_ : *barcodePanel_;
    (text ? *barcodePanel_ : *textPanel_).hide();
    const std::vector<Json> used = PanelTexts::UsedFields(*document, ValueRules::S(*object, slotKey));
    // The binding row is added even when there is no card, and comes above it.
    target.layout()->addWidget(binding_.Binder(*object, slotKey, used, source ? &*source : nullptr, table ? &*table : nullptr));
    if (card) {
        // Step counts from these two, so they are set together with the card whose arrows will use
        // them.
        row_ = row;
        count_ = table ? static_cast<std::int32_t>(table->Rows().size()) : 0;
        // The click keeps its own copy of the document's id, so a step moves the row of the
        // document the card was built for, not of whichever is current by then.
        card_ = std::make_unique<CardView>(services_.Context(), *card, Caption(*card, table, row),
            [this, documentId = ValueRules::S(*document, "id")](std::int32_t step) { Step(documentId, step); });
        target.layout()->addWidget(card_->Box());
    }
    // A panel shown already stays so and its new controls show with the next layout: showing it
    // anew would lay the whole inspector out at once.
    target.show();
}

std::optional<PanelTexts::DataCard> DataCards::BuildCard(const DocumentFields::DocumentPtr& document, const Json& object,
    const std::string& slot, const std::optional<Json>& source, const std::optional<TableData>& table, std::int32_t row,
    const std::vector<Json>& entries)
{
    // Most of these are borrowed pointers to the caller's locals, null where there is no source or
    // table. They hold for this call, so the inputs mustn't be kept.
    const PanelTexts::CardInputs inputs {.Document = document,
        .Object = &object,
        .Slot = slot,
        .Source = source ? &*source : nullptr,
        .Table = table ? &*table : nullptr,
        .Row = row,
        .Library = &entries,
        .JoinedSources = &tables_.JoinedColumnSources(),
        .Codes = codes_,
        .SourceName = [this](const Json& entry) { return cards_.SourceName(entry); },
        .IsShop = [this](const Json& entry) { return sources_.MarketOf(ValueRules::S(entry, "id")) != nullptr; },
        .FieldSummary = panel_.FieldSummary,
        .Now = panel_.SampleNow(),
        .CounterShown = FieldCounterStore::ShownInProfile};
    return PanelTexts::BuildDataCard(inputs);
}

std::optional<QString> DataCards::Caption(
    const PanelTexts::DataCard& card, const std::optional<TableData>& table, std::int32_t row)
{
    // A stepper without a table has no row to name, so it gets no caption and CardView shows an
    // empty one.
    if (!card.RowStepper || !table) {
        return std::nullopt;
    }
    return QString::fromStdString(PanelTexts::RowCaption(*table, row));
}

void DataCards::Step(const std::string& documentId, std::int32_t step)
{
    // The new row is stored at once; only the rebuilding of the controls waits for the posted
    // call.
    tables_.SetCurrentRow(documentId, PanelTexts::SteppedRow(row_, step, count_));
    // After the arrow's click is over: a card of other parts is built anew, without the arrow.
    UiContext& context = services_.Context();
    context.Styles().Dispatcher().Post(UiPriority::Normal, context, &services_.Window(), [this] {
        panel_.RefreshDataPanel();
        // When the row is all that changed, cardKey comes out the same and this ends in Refill,
        // keeping the arrow under the pointer.
        RefreshDataCards();
    });
}

}
