// A variable deleted from the label: asked first when objects use it, its barcodes left with the
// value it would print now, its texts without its token.
#include "datapanel/variables/VariableBlock.h"

#include "appcore/output/FieldCounterStore.h"
#include "core/json/ValueRules.h"
#include "datapanel/variables/VariableChanges.h"
#include "datapanel/variables/VariableTexts.h"
#include "editor/DocumentSession.h"
#include "editor/StageEditor.h"
#include "mainwindow/ShellServices.h"
#include "toolkit/dialogs/Dialogs.h"

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// Removes a variable from the label in a fixed order: typing is ended and inspector values are
// applied, the variable is looked up, a question is asked if objects use it, and a single edit
// then changes elements and list together. The id is taken by value because the coroutine can be
// suspended at the question. The text left in barcodes is worked out before the edit, while the
// variable is still in the label.
QCoro::Task<> VariableBlock::DeleteVariable(std::string id)
{
    StageEditor& author = services_.Author();
    if (!author.Document() || !author.Document()->CurrentShared() || !panel_.EndInline()) {
        co_return;
    }
    if (panel_.ApplyFields) {
        panel_.ApplyFields();
    }
    // Taken after the inspector values are applied, so the lookup sees the label with them in it.
    auto document = author.Document()->CurrentShared();
    std::optional<Json> variable;
    for (const Json& field : DocumentFields::List(*document)) {
        if (!variable && ValueRules::S(field, "id") == id) {
            variable = field;
        }
    }
    if (!variable) {
        co_return;
    }
    if (!VariableTexts::ObjectsUsingField(*document, *variable).empty()) {
        std::string dialogId = "editor.left.data.var.delete";
        std::string question = "Удалить переменную?";
        std::string yes = "Удалить";
        const bool confirmed
            = co_await Dialogs::Confirm(services_.Context(), &services_.Window(), std::move(dialogId), std::move(question), std::move(yes), true);
        // The label may have changed or been closed while the question was open, so it is fetched
        // again before values are computed from it.
        document = author.Document() ? author.Document()->CurrentShared() : nullptr;
        if (!confirmed || !document) {
            co_return;
        }
    }
    const std::string name = ValueRules::S(*variable, "name");
    const DocumentFields::ValueMap values
        = DocumentFields::Values(*document, SampleTime(*document), FieldCounterStore::ShownInProfile);
    const auto value = values.find(name);
    // With no value under the name, the token in a barcode is replaced by nothing.
    const std::string replacement = value == values.end() ? std::string() : value->second;
    author.Edit([&](Json& changed) { VariableChanges::Delete(changed, id, DocumentFields::Token(name), replacement); });
    // Cleared ahead of the rebuild below, so that it no longer finds the deleted variable marked
    // as open.
    if (open_ == id) {
        open_.reset();
    }
    panel_.Changed();
    panel_.ShowDataMessage("Переменная «" + name + "» удалена. Отменить — Ctrl+Z.");
}

}
