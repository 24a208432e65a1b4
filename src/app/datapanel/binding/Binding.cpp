// The binding of label objects to fields: the "Данные" row, the bind menu, the field-row menu and
// a column's fields changed on the whole label.
#include "datapanel/binding/Binding.h"

#include "appcore/datapanel/BindGroups.h"
#include "appcore/datapanel/ColumnSource.h"
#include "appcore/datapanel/LabelTables.h"
#include "appcore/fields/ColumnFieldEdits.h"
#include "appearance/styles/InterfaceStyles.h"
#include "core/document/DocumentValues.h"
#include "core/json/ValueRules.h"
#include "datapanel/SourceCards.h"
#include "datapanel/binding/BinderRow.h"
#include "documents/editing/EditableDocument.h"
#include "editor/StageEditor.h"
#include "mainwindow/ShellServices.h"
#include "sources/LabelSources.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/dialogs/formkit/DataWindowChrome.h"
#include "toolkit/pickers/ListMenu.h"

#include <algorithm>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// The menu's keys are the items' places, so that no payload is read as a heading or a separator.
std::vector<DataWindowChrome::PickEntry> BindMenuEntries(const std::vector<PanelTexts::BindGroup>& groups,
    std::vector<std::string>& payloads)
{
    // An item's key is its index in payloads, counted through all groups; a heading's key is "#"
    // with its place in the menu. Groups of two items and one item give the keys "#0", "0", "1",
    // "-", "#4", "2", and payloads then holds three entries. The two lists must grow together,
    // since BindMenu turns the picked key back into a payload by that index.
    std::vector<DataWindowChrome::PickEntry> entries;
    for (const PanelTexts::BindGroup& group : groups) {
        if (!entries.empty()) {
            entries.emplace_back("-", "");
        }
        entries.emplace_back("#" + std::to_string(entries.size()), group.Title);
        for (const PanelTexts::BindItem& item : group.Items) {
            entries.emplace_back(std::to_string(payloads.size()), "    " + item.Text);
            payloads.push_back(item.Payload);
        }
    }
    return entries;
}

// The label's document and its id at one moment: what a pick must still find after its menu.
struct PickedLabelMark {
    std::string Id;
    // The id tells another label from this one, the version tells an edit of the same label; a
    // pick counts only when both are unchanged.
    std::uint64_t Version = 0;
    friend bool operator==(const PickedLabelMark&, const PickedLabelMark&) = default;
};

std::optional<PickedLabelMark> PickedMarkOf(StageEditor& author)
{
    // Without a label there is no mark, and two absent marks compare equal, which is why BindMenu
    // also tests that a mark exists at all.
    const auto document = author.Document()->CurrentShared();
    if (!document) {
        return std::nullopt;
    }
    return PickedLabelMark {ValueRules::S(*document, "id"), author.Document()->Version()};
}

}

Binding::Binding(ShellServices& services, LabelTables& tables, LabelSources& sources, SourceCards& cards,
    const CardCodes* codes, Shell shell)
    : services_(services)
    , tables_(tables)
    , sources_(sources)
    , cards_(cards)
    , codes_(codes)
    , shell_(std::move(shell))
{
}

QWidget* Binding::Binder(const Json& object, const std::string& slot, const std::vector<Json>& fields, const Json* source,
    const TableData* table)
{
    // The source's icon and the typing state are taken at this moment; the row does not follow
    // them afterwards.
    return Tamsel::Binder(services_.Context(),
        {.Object = object,
            .Slot = slot,
            .Fields = fields,
            .Table = table,
            .SourceIcon = source ? sources_.SourceIcon(*source) : std::string(),
            .Typing = shell_.TypingOn().has_value(),
            .Remove =
                [this](const std::string& objectId, const std::string& fieldId) {
                    // After the ×'s click is over: the rebuild deletes the chip.
                    UiContext& context = services_.Context();
                    // The posted call carries its own copies of the ids, because the references
                    // passed in belong to the chip's click handler and go away with the chip.
                    context.Styles().Dispatcher().Post(UiPriority::Normal, context, &services_.Window(),
                        [this, objectId, fieldId] { services_.Run([&] { shell_.RemoveTokenFromObject(objectId, fieldId); }); });
                },
            .Add =
                [this, object, slot](UButton& add) {
                    // The object and the slot are passed by value: the coroutine goes on after the
                    // click, and the row with this handler may be rebuilt while the menu is open.
                    ExceptionFence::Guard(services_.Context(), &services_.Window(), BindMenu(&add, object, slot));
                }});
}

QCoro::Task<> Binding::BindMenu(QPointer<QWidget> anchor, Json object, std::string slot)
{
    // Everything the menu shows is gathered before the wait: label, source, table, row and groups.
    // After the wait the pick is checked against the label's mark, then put in at the caret if the
    // object was being typed on, or else placed as a drop. The payloads, the table and the row
    // stay in the coroutine, so the pick is read against what the menu was built from.
    StageEditor& author = services_.Author();
    // Held for the whole coroutine, so that the plain pointers to the document given out below
    // stay valid even if the editor moves on to another one.
    const auto document = author.Document()->CurrentShared();
    if (!anchor || !document) {
        co_return;
    }
    const std::vector<Json> entries = tables_.Library();
    // Each step rests on the one before: without a chosen source no table is read, and without a
    // table the row is 0 and is not used to look up a value.
    const std::optional<Json> source = tables_.ChosenSource(document.get(), entries);
    const std::optional<TableData> table = source ? tables_.ReadTable(*source, document.get()) : std::nullopt;
    const std::int32_t row = table ? tables_.CurrentRow(document.get(), *table) : 0;
    PanelTexts::BindInputs inputs {.Document = document.get(),
        .Object = &object,
        .Slot = slot,
        .SourceTitle = source ? cards_.SourceCard(*source).Title : std::string(),
        .Table = table ? &*table : nullptr,
        .Row = row,
        .JoinedSources = &tables_.JoinedColumnSources(),
        .Codes = codes_};
    if (table) {
        const std::optional<ZiverChoice> choice = sources_.ZiverSources(ValueRules::S(*document, "id"));
        // Walking the library rather than the choice lists the extra sources in library order and
        // passes over ids that the library no longer has.
        for (const Json& entry : entries) {
            const std::string id = ValueRules::S(entry, "id");
            if (choice && std::find(choice->Extra.begin(), choice->Extra.end(), id) != choice->Extra.end()) {
                inputs.Extras.emplace_back(id, cards_.SourceCard(entry).Title);
            }
        }
    }
    std::vector<std::string> payloads;
    std::vector<DataWindowChrome::PickEntry> menu = BindMenuEntries(PanelTexts::BindGroups(inputs), payloads);

    const std::string objectId = ValueRules::S(object, "id");
    // Taken before the menu opens, because the typing may end while it is shown. The comparison is
    // also false when nothing is typed.
    const bool typedOn = shell_.TypingOn() == objectId;
    const std::optional<PickedLabelMark> before = PickedMarkOf(author);
    if (typedOn) {
        // Opening the menu moves the focus away, which would otherwise end the typing and lose the
        // caret the pick is meant for. Each way out of the wait must release this hold.
        shell_.HoldTyping(true);
    }
    std::optional<std::string> picked;
    try {
        std::string prefix = "editor.property.data.menu";
        picked = co_await ListMenu::Pick(services_.Window(), *anchor, services_.Context(), std::move(prefix), std::move(menu));
    } catch (...) {
        // An exception must not leave the hold on, or the typing would stay open at later losses
        // of focus too.
        if (typedOn) {
            shell_.HoldTyping(false);
        }
        throw;
    }
    if (typedOn) {
        shell_.HoldTyping(false);
    }
    // A label changed while the menu was open drops the pick: its place may be gone.
    if (!picked || PickedMarkOf(author) != before || !PickedMarkOf(author)) {
        // The pick is dropped, but typing that is still open gets the keyboard back, so the user
        // can write on after closing the menu.
        if (shell_.TypingOn()) {
            shell_.FocusTyping();
        }
        co_return;
    }
    // The key is one of the indexes written by BindMenuEntries; with the key "2" this takes the
    // third payload.
    const std::string payload = payloads.at(static_cast<std::size_t>(std::stoul(*picked)));
    std::string value;
    // The payload is tried as a column name in the current row. A payload that names no column, or
    // a table without rows, leaves the value empty.
    if (table && !table->Rows().empty()) {
        value = std::string(LabelTables::RowValues(*table, row).Find(payload).value_or(""));
    }
    // A false result means the object is no longer typed on, and the pick then goes on to be
    // placed as a drop.
    if (typedOn && shell_.InsertPicked(objectId, payload, value)) {
        co_return;
    }
    const auto now = author.Document()->CurrentShared();
    // The object is looked up again in the current document. If it is not there, no target is
    // passed and the field lands on the label itself.
    const bool present = now && Orvane::Core::DocumentValues::ElementWithId(*now, objectId) != nullptr;
    services_.Run([&] { shell_.DropField(payload, value, present ? std::optional<std::string>(objectId) : std::nullopt); });
}

QCoro::Task<> Binding::FieldMenu(QPointer<QWidget> anchor, std::string column, bool missing,
    std::vector<std::string> candidates, int uses)
{
    // A column that is present but unused offers only "open"; a missing one offers its
    // replacements and "remove", even with no uses. The arguments come by value because they are
    // needed again after the menu closes.
    std::vector<DataWindowChrome::PickEntry> items;
    if (missing) {
        for (const std::string& candidate : candidates) {
            items.emplace_back("replace:" + candidate, "Заменить на «" + candidate + "»");
        }
    }
    if (uses > 0 || missing) {
        items.emplace_back("remove", "Убрать поле с этикетки");
    }
    if (!missing) {
        items.emplace_back("open", "Открыть таблицу");
    }
    if (items.empty() || !anchor) {
        co_return;
    }
    std::string prefix = "editor.left.data.field.menu";
    const std::optional<std::string> key
        = co_await DataWindowChrome::Pick(services_.Window(), *anchor, services_.Context(), std::move(prefix), std::move(items));
    if (!key) {
        co_return;
    }
    if (*key == "remove") {
        services_.Run([&] { RemoveColumnField(column); });
    } else if (*key == "open") {
        // The label and its table are read afresh after the menu, and if the column is no longer
        // among the table's columns nothing opens.
        const auto document = services_.Author().Document()->CurrentShared();
        const std::vector<Json> entries = tables_.Library();
        const std::optional<Json> source = document ? tables_.ChosenSource(document.get(), entries) : std::nullopt;
        const std::optional<TableData> table = source ? tables_.ReadTable(*source, document.get()) : std::nullopt;
        if (!table || std::find(table->Columns().begin(), table->Columns().end(), column) == table->Columns().end()) {
            co_return;
        }
        // The source can be dereferenced here: a table was read, and that happens only with a
        // source.
        Json entry = PanelTexts::ColumnSource(column, *source, entries, tables_.JoinedColumnSources());
        QCoro::Task<> viewing = shell_.OpenTableView(std::move(entry));
        co_await std::move(viewing);
    } else if (key->starts_with("replace:")) {
        // The prefix "replace:" is 8 characters long, so "replace:Цена" yields «Цена». The prefix
        // also keeps a column named "open" or "remove" apart from the commands.
        const std::string replacement = key->substr(8);
        services_.Run([&] { ReplaceColumn(column, replacement); });
    }
}

bool Binding::Settled()
{
    // Typing ends before the inspector's values are applied, and both come before a column edit,
    // so that the edit works on a document holding all that was entered. The document is checked
    // again at the end because these callbacks may have changed it.
    if (!services_.Author().Document()->CurrentShared() || !shell_.EndTyping()) {
        return false;
    }
    shell_.ApplyFields();
    return services_.Author().Document()->CurrentShared() != nullptr;
}

void Binding::RemoveColumnField(const std::string& column)
{
    if (!Settled()) {
        return;
    }
    // The change is tried on a copy first. When it finds nothing to remove, the label gets no
    // edit, and no message promises an undo.
    Json probe = *services_.Author().Document()->CurrentShared();
    if (!Tamsel::RemoveColumnFields(probe, column)) {
        return;
    }
    services_.Author().Edit([&column](Json& document) { Tamsel::RemoveColumnFields(document, column); });
    shell_.Rebuild();
    shell_.ShowDataMessage("Поле «" + column + "» убрано с этикетки. Отменить — Ctrl+Z.");
}

void Binding::ReplaceColumn(const std::string& oldColumn, const std::string& newColumn)
{
    if (!Settled()) {
        return;
    }
    // Tried on a copy as in RemoveColumnField, so a label without the old column is left unedited.
    Json probe = *services_.Author().Document()->CurrentShared();
    if (!Tamsel::ReplaceColumn(probe, oldColumn, newColumn)) {
        return;
    }
    services_.Author().Edit([&](Json& document) { Tamsel::ReplaceColumn(document, oldColumn, newColumn); });
    shell_.Rebuild();
    shell_.ShowDataMessage("Вместо «" + oldColumn + "» теперь «" + newColumn + "». Отменить — Ctrl+Z.");
}

}
