// The data cards of the inspector, rebuilt when their signature changed.
#include "datapanel/cards/DataCards.h"

#include "appcore/datapanel/DataCard.h"
#include "appcore/datapanel/LabelTables.h"
#include "appcore/output/FieldCounterStore.h"
#include "appearance/styles/InterfaceStyles.h"
#include "core/json/ValueRules.h"
#include "datapanel/SourceCards.h"
#include "datapanel/binding/Binding.h"
#include "datapanel/cards/CardControls.h"
#include "datapanel/cards/Pager.h"
#include "documents/editing/EditableDocument.h"
#include "editor/StageEditor.h"
#include "mainwindow/ShellServices.h"
#include "sources/LabelSources.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/kit/DesignKit.h"

#include <QBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace Tamsel {
namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

QWidget* NewCardPanel()
{
    auto* panel = new QWidget;
    auto* stack = new QVBoxLayout(panel);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    panel->hide();
    return panel;
}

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
        delete item->widget();
        delete item;
    }
    panel.hide();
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

void DataCards::RefreshDataCards()
{
    if (!textPanel_ || !barcodePanel_) {
        return;
    }
    StageEditor& author = services_.Author();
    const DocumentFields::DocumentPtr document = author.Document()->CurrentShared();
    const auto selection = author.Selection();
    const Json* object = document && selection.size() == 1 ? &selection[0] : nullptr;
    // "" for an object without a slot.
    const std::string slotKey(object ? DocumentFields::Slot(*object).value_or("") : "");
    // The table is read only for a text or barcode selected alone: most refreshes have none.
    const bool shown = object != nullptr && !slotKey.empty();
    const std::vector<Json> entries = shown ? tables_.Library() : std::vector<Json>();
    const std::optional<Json> source = shown ? tables_.ChosenSource(document.get(), entries) : std::nullopt;
    const std::optional<TableData> table = source ? tables_.ReadTable(*source, document.get()) : std::nullopt;
    const std::int32_t row = table ? tables_.CurrentRow(document.get(), *table) : 0;

    std::string signature;
    if (shown) {
        signature = ValueRules::S(*document, "id") + std::to_string(author.Document()->Version()) + "|"
            + ValueRules::S(*object, "id") + "|" + (source ? ValueRules::S(*source, "id") + tables_.JoinedVersion(*source) : "")
            + "|" + std::to_string(row) + "|" + sources_.ZiverData().dump() + "|" + services_.Context().Styles().Theme();
    }
    if (signature == signature_) {
        return;
    }
    signature_ = signature;
    EmptyCardPanel(*textPanel_);
    EmptyCardPanel(*barcodePanel_);
    services_.Context().Styles().PruneDynamic("editor.property.data.", {});
    if (signature.empty()) {
        return;
    }

    UiContext& context = services_.Context();
    QWidget& target = slotKey == "text" ? *textPanel_ : *barcodePanel_;
    const std::vector<Json> used = PanelTexts::UsedFields(*document, ValueRules::S(*object, slotKey));
    target.layout()->addWidget(binding_.Binder(*object, slotKey, used, source ? &*source : nullptr, table ? &*table : nullptr));
    target.show();

    const PanelTexts::CardInputs inputs {.Document = document,
        .Object = object,
        .Slot = slotKey,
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
    const std::optional<PanelTexts::DataCard> card = PanelTexts::BuildDataCard(inputs);
    if (!card) {
        return;
    }
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    if (card->RowStepper) {
        stack->addWidget(RowNavigation(ValueRules::S(*document, "id"), *table, row));
    }
    stack->addWidget(CardControls::CardZiver(context, QStringLiteral("Источник данных"), false));
    if (!card->Paragraph.empty()) {
        stack->addWidget(CardControls::Paragraph(context, card->Paragraph));
    }
    if (card->Error) {
        stack->addWidget(CardControls::ErrorLine(context, QString::fromStdString(*card->Error)));
    }
    if (card->Value) {
        stack->addWidget(CardControls::CardZiver(context, QStringLiteral("Значение для печати"), true));
        stack->addWidget(CardControls::ValueBox(context, QString::fromStdString(PanelTexts::ShownValue(*card->Value))));
    }
    if (card->Parts) {
        stack->addWidget(CardControls::CodeParts(context, *card->Parts));
    }
    if (card->PartsError) {
        stack->addWidget(CardControls::ErrorLine(context, QString::fromStdString(*card->PartsError)));
    }
    if (card->Verdict) {
        stack->addWidget(CardControls::Verdict(context, *card->Verdict));
    }
    target.layout()->addWidget(CardControls::CardBox(context, content));
}

QWidget* DataCards::RowNavigation(const std::string& documentId, const TableData& table, std::int32_t row)
{
    UiContext& context = services_.Context();
    const auto count = static_cast<std::int32_t>(table.Rows().size());
    const auto arrow = [&](const char* id, const char* text, std::int32_t step) {
        UButton* button = context.Button(id, QString::fromUtf8(text),
            [this, documentId, row, step, count] { Step(documentId, row, step, count); }, "chevron-right", "icon");
        button->setFixedSize(20, 20);
        button->MirrorIcon = step < 0;
        button->setToolTip(QString::fromUtf8(text));
        return button;
    };
    UButton* previous = arrow("editor.property.data.previous", "Предыдущая строка", -1);
    UButton* next = arrow("editor.property.data.next", "Следующая строка", +1);
    auto* caption = new DesignKit::TokenText(context, "TextMuted", QString::fromStdString(PanelTexts::RowCaption(table, row)), 12);
    caption->setMaximumWidth(220);
    QWidget* pager = Pager(previous, caption, next);
    pager->setContentsMargins(0, 0, 0, 8);
    return pager;
}

void DataCards::Step(const std::string& documentId, std::int32_t row, std::int32_t step, std::int32_t count)
{
    tables_.SetCurrentRow(documentId, PanelTexts::SteppedRow(row, step, count));
    // After the arrow's click is over: the rebuild deletes the arrow.
    UiContext& context = services_.Context();
    context.Styles().Dispatcher().Post(UiPriority::Normal, context, &services_.Window(), [this] {
        panel_.RefreshDataPanel();
        RefreshDataCards();
    });
}

}
