// The insert buttons and their menu, the field edits and the dispatch of the settings dialogs.
#include "datapanel/settings/FieldTools.h"

#include "datapanel/settings/FieldInsertion.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "appcore/fields/FieldMaking.h"
#include "appcore/output/FieldCounterStore.h"
#include "appcore/printing/PrintClock.h"
#include "appcore/shell/ShellTables.h"
#include "canvas/PaperCanvas.h"
#include "core/document/AuthoringValues.h"
#include "core/document/DocumentFields.h"
#include "core/document/DocumentValues.h"
#include "core/json/ValueRules.h"
#include "editor/DocumentSession.h"
#include "editor/StageEditor.h"
#include "mainwindow/ShellServices.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/formkit/DataWindowChrome.h"
#include "toolkit/rows/PropertyRow.h"

#include <QCursor>
#include <QRect>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>

namespace Tamsel {

using Orvane::Core::AuthoringValues;
using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

namespace {

// Puts fields into the selected object's text or barcode, and opens the dialogs that change or
// remove a field. Insertions and field edits end in a single document edit made through
// FieldInsertion, followed by a refresh. Menus and dialogs are awaited, so these flows take a Mark
// of the label's id and version first and drop the answer if the label has moved on meanwhile. The
// shell's functions bring in inline editing, the counter and marking-code dialogs and reprinting,
// and several of them may be unset.
constexpr int FieldSwitchLimit = 20;

// Checks a kind that comes back from a dialog before a field is made of it.
bool KnownKind(const std::string& kind)
{
    const auto& kinds = ShellTables::FieldKindCaptions();
    return std::any_of(kinds.begin(), kinds.end(), [&kind](const FieldKindCaption& entry) { return entry.Kind == kind; });
}

// The short caption is the base from which a new field's unique name is made; a kind without a
// caption serves as its own base.
std::string KindBaseName(const std::string& kind)
{
    for (const FieldKindCaption& entry : ShellTables::FieldKindCaptions()) {
        if (entry.Kind == kind) {
            return entry.ShortCaption;
        }
    }
    return kind;
}

// The field being edited is left out by its id, so its present name is not among the names of the
// others. A new field passes an empty id, having no entry of its own to leave out.
std::vector<std::string> NamesBut(const Json& document, const std::string& exceptId)
{
    std::vector<std::string> names;
    for (const Json& field : DocumentFields::List(document)) {
        if (ValueRules::S(field, "id") != exceptId) {
            names.push_back(ValueRules::S(field, "name"));
        }
    }
    return names;
}

}

FieldTools::FieldTools(ShellServices& services, Shell shell)
    : services_(services), shell_(std::move(shell))
{
}

FieldTools::~FieldTools()
{
    // The installed function captures this object, so it must be replaced before the object goes.
    // The flag leaves BarcodePolicy alone if these controls were never built.
    if (valuesInstalled_) {
        BarcodePolicy::SetFieldValues({});
    }
}

// A value here also promises that the session and its current document exist, and callers
// dereference both on the strength of it. Two equal marks mean the same label at the same version.
std::optional<FieldTools::Mark> FieldTools::Now() const
{
    const auto& session = services_.Author().Document();
    const std::optional<std::string> id = session ? session->DocumentID() : std::nullopt;
    if (!id || !session->CurrentShared()) {
        return std::nullopt;
    }
    return Mark {*id, session->Version()};
}

UButton* FieldTools::BuildButton(QWidget& rows, const std::string& id, const QString& tooltip)
{
    UiContext& context = services_.Context();
    UButton* button = nullptr;
    button = context.Button(id, QStringLiteral("Вставить"),
        [this, id] {
            // The button is looked up at the press, not captured: the members are assigned only
            // after this method returns.
            UButton* pressed = id == "editor.property.fields.insert" ? textButton_.data() : barcodeButton_.data();
            ExceptionFence::Guard(services_.Context(), &services_.Window(),
                services_.Execute([this, pressed] { return InsertField(pressed, nullptr); }));
        },
        std::nullopt, "button", "", 32);
    button->setToolTip(tooltip);
    auto* caption = context.Ziver(id + ".ziver", QStringLiteral("Поле"), "", std::nullopt, "caption");
    // The cast is unchecked, so the rows widget must already have a QVBoxLayout.
    static_cast<QVBoxLayout*>(rows.layout())->addWidget(new PropertyRow(context, caption, button, false));
    return button;
}

void FieldTools::BuildFieldControls(QWidget& textRows, QWidget& barcodeRows)
{
    textButton_ = BuildButton(textRows, "editor.property.fields.insert",
        QStringLiteral("Вставить поле: дата, счётчик, «годен до», столбец"));
    barcodeButton_ = BuildButton(barcodeRows, "editor.property.fields.insert.barcode",
        QStringLiteral("Данные штрихкода из поля (счётчик, «годен до» в виде ГГММДД)"));
    // Worked out afresh at each call, so the values follow the open label, the print clock and the
    // counters as they stand then. With no label open the map is empty.
    BarcodePolicy::SetFieldValues([this]() -> DocumentFields::ValueMap {
        const auto& session = services_.Author().Document();
        const auto& document = session ? session->CurrentShared() : nullptr;
        if (!document) {
            return {};
        }
        return DocumentFields::Values(*document, PrintClock::Now(), FieldCounterStore::ShownInProfile);
    });
    valuesInstalled_ = true;
    RefreshFieldControls();
}

void FieldTools::RefreshFieldControls()
{
    // Nothing can be set until both buttons exist, and either may be gone again.
    if (!textButton_ || !barcodeButton_) {
        return;
    }
    const bool open = Now().has_value();
    const std::optional<std::string> target = open ? FieldTarget() : std::nullopt;
    const Orvane::Editor::ElementRef element = target ? services_.Author().Element() : nullptr;
    const bool text = element && ValueRules::S(*element, "kind") == "text";
    // Inline editing alone is enough for the text button, even when the selection gives no target;
    // the barcode button needs a target that is not a text.
    textButton_->setEnabled(open && ((shell_.InlineActive && shell_.InlineActive()) || text));
    barcodeButton_->setEnabled(open && target && !text);
}

// An insertion needs one clear place to go: exactly one selected object, which has a value slot
// and may be edited. An empty or multiple selection gives none.
std::optional<std::string> FieldTools::FieldTarget() const
{
    const auto selection = services_.Author().Selection();
    if (selection.size() != 1) {
        return std::nullopt;
    }
    const Json& element = selection[0];
    if (!DocumentFields::Slot(element) || !AuthoringValues::Editable(element)) {
        return std::nullopt;
    }
    return ValueRules::S(element, "id");
}

void FieldTools::RememberInlineCaret(const std::string& elementId, std::size_t caret)
{
    const std::optional<Mark> mark = Now();
    // The old caret is dropped first, so that with no label open none is left behind.
    caret_.reset();
    if (mark) {
        caret_ = RememberedCaret {*mark, elementId, caret};
    }
}

// The kinds are read from the current document, one per field, so a kind used twice appears twice.
FieldDialogRequest FieldTools::Request(Json field, bool isNew, std::vector<std::string> otherNames) const
{
    std::vector<std::string> kinds;
    const auto& session = services_.Author().Document();
    if (session && session->CurrentShared()) {
        for (const Json& other : DocumentFields::List(*session->CurrentShared())) {
            kinds.push_back(ValueRules::S(other, "kind"));
        }
    }
    return {std::move(field), isNew, std::move(otherNames), std::move(kinds)};
}

// Ends inline editing, shows the menu, settles on an existing or a new field, then makes the edit.
// Until that last step the document is untouched, so leaving early at any point inserts nothing.
// The menu opens at the anchor if there is one, else at the button.
QCoro::Task<> FieldTools::InsertField(UButton* button, QWidget* anchor)
{
    if (!Now()) {
        co_return;
    }
    // When the inline editor refuses to end, the insertion stops.
    if (shell_.InlineActive && shell_.InlineActive() && !shell_.EndInline()) {
        co_return;
    }
    const std::optional<std::string> target = FieldTarget();
    // Taken after the inline editor has ended, so that a change it makes to the label does not
    // count as the label moving on.
    const std::optional<Mark> before = Now();
    if (!target || !before) {
        co_return;
    }
    // A copy, because the session's document may be replaced while the menu or a dialog is open.
    const Json document = *services_.Author().Document()->CurrentShared();
    const bool barcodeButton = button != nullptr && button == barcodeButton_.data();
    std::vector<DataWindowChrome::PickEntry> entries
        = FieldInsertion::Menu(document, barcodeButton, static_cast<bool>(shell_.HonestSettings));
    QWidget* at = anchor ? anchor : button;
    if (at == nullptr) {
        co_return;
    }
    std::string prefix = "editor.property.fields.menu";
    const std::optional<std::string> chosen
        = co_await DataWindowChrome::Pick(services_.Window(), *at, services_.Context(), std::move(prefix), std::move(entries));
    // An entry chosen for an earlier state of the label is dropped, as its field or target may no
    // longer be there.
    if (!chosen || Now() != before) {
        co_return;
    }

    std::string name;
    std::optional<Json> added;
    if (chosen->starts_with("use:")) {
        // Skips the four characters of "use:"; the "new:" branch does the same.
        const std::string id = chosen->substr(4);
        for (const Json& field : DocumentFields::List(document)) {
            if (ValueRules::S(field, "id") == id) {
                name = ValueRules::S(field, "name");
            }
        }
        if (name.empty()) {
            co_return;
        }
    } else if (chosen->starts_with("new:")) {
        std::string kind = chosen->substr(4);
        const FieldRefs fields = DocumentFields::List(document);
        Json field = FieldMaking::NewField(kind, FieldMaking::UniqueFieldName(fields, KindBaseName(kind)));
        // Print dates and times go in with their defaults, without a dialog.
        if (kind != "printDate" && kind != "printTime") {
            std::optional<Json> result;
            // Choosing another kind tab closes the dialog with "switchKind", so each round opens a
            // new dialog for a newly made field of that kind. What was entered for the previous
            // kind is not carried over.
            for (int round = 0;; ++round) {
                result = co_await FieldSettings(field, true, NamesBut(document, ""));
                if (!result || !result->contains("switchKind")) {
                    break;
                }
                kind = ValueRules::S(*result, "switchKind");
                // The twentieth switch inserts nothing.
                if (round + 1 >= FieldSwitchLimit || !KnownKind(kind)) {
                    co_return;
                }
                field = FieldMaking::NewField(kind, FieldMaking::UniqueFieldName(fields, KindBaseName(kind)));
            }
            // Deleting a field that was never inserted amounts to cancelling.
            if (!result || !result->is_object() || result->contains("delete") || Now() != before) {
                co_return;
            }
            field = *result;
        }
        // Read from the finished field, since the dialog's result may carry another name than the
        // one proposed.
        name = ValueRules::S(field, "name");
        added = std::move(field);
    } else {
        co_return;
    }

    std::optional<std::size_t> caret;
    // The caret counts only for the same object in the same state of the label. If it was
    // remembered at version 7 and the label is now at 8, it is ignored and the token goes to the
    // end of the text.
    if (caret_ && caret_->At == *before && caret_->ElementId == *target) {
        caret = caret_->Caret;
    }
    // Good for one insertion only: the edit below changes the text it was measured in.
    caret_.reset();
    // The new field and its token go in as one edit, so neither is made without the other.
    services_.Author().Edit([&](Json& edited) { FieldInsertion::Insert(edited, *target, added, name, caret); });
    services_.Refresh();
}

// Lets the user choose among the given fields and, when there is a value editor, the plain value.
// A single field without a value editor needs no menu and opens at once.
QCoro::Task<> FieldTools::EditBoundFields(QWidget* anchor, std::vector<std::string> fieldIds,
    std::function<QCoro::Task<>()> valueEditor)
{
    const std::optional<Mark> before = Now();
    if (!before) {
        co_return;
    }
    if (fieldIds.size() == 1 && !valueEditor) {
        co_await EditField(fieldIds.front());
        co_return;
    }
    std::vector<DataWindowChrome::PickEntry> entries;
    // Entries follow the order of the document rather than of the ids, and an id the label does
    // not have is passed over.
    for (const Json& field : DocumentFields::List(*services_.Author().Document()->CurrentShared())) {
        const std::string id = ValueRules::S(field, "id");
        if (std::find(fieldIds.begin(), fieldIds.end(), id) != fieldIds.end()) {
            entries.emplace_back(id, ValueRules::S(field, "name"));
        }
    }
    if (valueEditor) {
        entries.emplace_back("value", "Изменить значение");
    }
    // Asked from the canvas, the menu opens under the pointer rather than under the whole canvas.
    std::unique_ptr<QWidget> pointer;
    if (anchor == nullptr) {
        QWidget& canvas = services_.Canvas();
        // A one-pixel child of the canvas gives the menu something to open at. It has to live
        // until the menu has answered.
        pointer = std::make_unique<QWidget>(&canvas);
        pointer->setGeometry(QRect(canvas.mapFromGlobal(QCursor::pos()), QSize(1, 1)));
        pointer->show();
    }
    QWidget& at = anchor ? *anchor : *pointer;
    std::string prefix = "editor.property.fields.edit";
    const std::optional<std::string> chosen
        = co_await DataWindowChrome::Pick(services_.Window(), at, services_.Context(), std::move(prefix), std::move(entries));
    pointer.reset();
    if (!chosen || Now() != before) {
        co_return;
    }
    if (*chosen == "value") {
        QCoro::Task<> editing = valueEditor();
        co_await std::move(editing);
    } else {
        co_await EditField(*chosen);
    }
}

// Finds an object's fields by looking for each field's token in its value, then passes their ids
// on. All reading of the session's document is done before the first wait, so no reference into it
// is used afterwards.
QCoro::Task<> FieldTools::EditObjectFields(std::string elementId, QWidget* anchor, std::function<QCoro::Task<>()> valueEditor)
{
    const auto& session = services_.Author().Document();
    const auto& document = session ? session->CurrentShared() : nullptr;
    const Json* element = document ? Orvane::Core::DocumentValues::ElementWithId(*document, elementId) : nullptr;
    const std::optional<std::string_view> slot = element ? DocumentFields::Slot(*element) : std::nullopt;
    if (!slot) {
        co_return;
    }
    const std::string value = ValueRules::S(*element, *slot);
    std::vector<std::string> ids;
    for (const Json& field : DocumentFields::List(*document)) {
        if (value.find(DocumentFields::Token(ValueRules::S(field, "name"))) != std::string::npos) {
            ids.push_back(ValueRules::S(field, "id"));
        }
    }
    // With no field in the value there is nothing to choose, so the value editor opens directly;
    // the caller must supply one.
    if (ids.empty()) {
        QCoro::Task<> editing = valueEditor();
        co_await std::move(editing);
        co_return;
    }
    co_await EditBoundFields(anchor, std::move(ids), std::move(valueEditor));
}

// Runs the dialog of one field and turns its result into a replacement, a removal or a reprint. A
// cancelled dialog, or a label that changed meanwhile, leaves the document as it is.
QCoro::Task<> FieldTools::EditField(std::string fieldId)
{
    const std::optional<Mark> before = Now();
    if (!before) {
        co_return;
    }
    const Json document = *services_.Author().Document()->CurrentShared();
    std::optional<Json> field;
    for (const Json& entry : DocumentFields::List(document)) {
        // The first entry with the id wins, as it does in FieldInsertion::Rewrite.
        if (!field && ValueRules::S(entry, "id") == fieldId) {
            field = entry;
        }
    }
    if (!field) {
        co_return;
    }
    const std::optional<Json> result = co_await FieldSettings(*field, false, NamesBut(document, fieldId));
    if (!result || !result->is_object() || Now() != before) {
        co_return;
    }
    // A reprint request closes the dialog without an edit, so other values in the result are not
    // applied. Marking codes and numbered fields have separate reprint functions, and where the
    // function is unset nothing happens.
    if (result->contains("reprint") && !(*result)["reprint"].is_null()) {
        if (DocumentFields::IsHonestSign(*field)) {
            if (shell_.ShowReprint) {
                QCoro::Task<> reprint = shell_.ShowReprint();
                co_await std::move(reprint);
            }
        } else if (shell_.ReprintNumbers) {
            QCoro::Task<> reprint = shell_.ReprintNumbers(fieldId);
            co_await std::move(reprint);
        }
        co_return;
    }
    const bool removing = result->value("delete", false);
    // Confirming without a change makes no edit, so the other objects are not gone through for
    // nothing.
    if (!removing && *result == *field) {
        co_return;
    }
    // No replacement tells Rewrite to remove the field and take its token out of the objects.
    const std::optional<Json> replacement = removing ? std::nullopt : result;
    services_.Author().Edit([&](Json& edited) { FieldInsertion::Rewrite(edited, fieldId, replacement); });
    services_.Refresh();
}

// Chooses the dialog by the field's kind and returns what it closed with, or none when there is
// nothing to apply. Kinds not named here go to the date dialog.
QCoro::Task<std::optional<Json>> FieldTools::FieldSettings(Json field, bool isNew, std::vector<std::string> otherNames)
{
    // This object may be destroyed while a dialog is open. The weak pointer lives in the
    // coroutine, so it can be tested after the wait without touching a member.
    const std::weak_ptr<const bool> alive = alive_;
    const std::string kind = ValueRules::S(field, "kind");
    std::optional<Json> result;
    if (kind == "counter") {
        if (shell_.CounterSettings) {
            QCoro::Task<std::optional<Json>> dialog = shell_.CounterSettings(Request(std::move(field), isNew, std::move(otherNames)));
            result = co_await std::move(dialog);
            // None makes InsertField and EditField return before they use a member again, because
            // both test the result ahead of the mark.
            if (alive.expired()) {
                co_return std::nullopt;
            }
        } else if (isNew) {
            // Until the counter dialog exists a new counter goes in with its defaults, as a print
            // date does; an existing one is set up in the variables block.
            result = std::move(field);
        } else if (shell_.OpenVariable) {
            // The result stays none here, so the caller makes no edit of its own.
            shell_.OpenVariable(ValueRules::S(field, "id"));
        }
        co_return result;
    }
    if (kind == "column") {
        co_return co_await ColumnSettings(std::move(field), isNew, std::move(otherNames));
    }
    if (kind == "honestSign") {
        // Without this function there is no dialog for marking codes, and the field stays as it
        // is.
        if (shell_.HonestSettings) {
            QCoro::Task<std::optional<Json>> dialog = shell_.HonestSettings(Request(std::move(field), isNew, std::move(otherNames)));
            result = co_await std::move(dialog);
            if (alive.expired()) {
                co_return std::nullopt;
            }
        }
        co_return result;
    }
    result = co_await FieldDialogs::DateSettings(
        services_.Context(), &services_.Window(), Request(std::move(field), isNew, std::move(otherNames)));
    if (alive.expired()) {
        co_return std::nullopt;
    }
    // Reached only while the object is known to live, as it goes through the services.
    ReturnFocus();
    co_return result;
}

QCoro::Task<std::optional<Json>> FieldTools::ColumnSettings(Json field, bool isNew, std::vector<std::string> otherNames)
{
    const std::weak_ptr<const bool> alive = alive_;
    std::optional<Json> result = co_await FieldDialogs::ColumnSettings(
        services_.Context(), &services_.Window(), Request(std::move(field), isNew, std::move(otherNames)));
    // Has to come before ReturnFocus, which uses members.
    if (alive.expired()) {
        co_return std::nullopt;
    }
    ReturnFocus();
    co_return result;
}

void FieldTools::ReturnFocus()
{
    // A hidden window is left alone, so closing a dialog does not move the focus within it.
    if (services_.Window().isVisible()) {
        services_.Canvas().setFocus(Qt::OtherFocusReason);
    }
}

// Samples drawn at one version of the label share one time; a new version or another label takes a
// new one. With no label open the key is no id and version 0.
DocumentFields::Time FieldTools::FieldSampleNow()
{
    const std::optional<Mark> mark = Now();
    return sampleTime_.Now(mark ? std::optional<std::string>(mark->DocumentId) : std::nullopt, mark ? mark->Version : 0);
}

}
