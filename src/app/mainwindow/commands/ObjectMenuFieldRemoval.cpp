// One variable taken out of one label object, as the object menu and the data panel ask: typing
// and typed inspector values settled first, then one edit, then a word in the status line.
#include "mainwindow/commands/ObjectMenu.h"

#include "appcore/fields/FieldRemoval.h"
#include "appcore/output/FieldCounterStore.h"
#include "appcore/printing/PrintClock.h"
#include "core/document/DocumentFields.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "editor/DocumentSession.h"
#include "editor/StageEditor.h"
#include "localization/UiLanguage.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/inline/InlineTyping.h"
#include "mainwindow/inspector/PropertyInspector.h"

#include <optional>

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

void ObjectMenu::RemoveTokenFromObject(const std::string& elementId, const std::string& variableId)
{
    StageEditor& author = services_.Author();
    if (!author.Document()->CurrentShared() || !typing_.End(false)) {
        return;
    }
    inspector_.ApplyFields();
    const auto document = author.Document()->CurrentShared();
    std::optional<Json> field;
    for (const Json& variable : DocumentFields::List(*document)) {
        if (ValueRules::S(variable, "id") == variableId) {
            field = variable;
            break;
        }
    }
    if (!field) {
        return;
    }
    // What the barcode shows in the token's place from now on: the value the label shows today.
    const DocumentFields::ValueMap values = DocumentFields::Values(*document, PrintClock::Now(), FieldCounterStore::ShownInProfile);
    const auto found = values.find(ValueRules::S(*field, "name"));
    std::string value = found == values.end() ? std::string() : found->second;
    if (value.empty() && DocumentFields::IsColumn(*field)) {
        value = ValueRules::S(*field, "sample");
    }
    author.Edit([&](Json& edited) { RemoveFieldFromObject(edited, elementId, *field, value); });
    const std::string message = UiLanguage::Text("Поле «") + FieldShownName(*field) + UiLanguage::Text("» убрано с этикетки")
        + UiLanguage::Text(". Отменить — Ctrl+Z.");
    if (fieldRemoved_) {
        fieldRemoved_(message);
    } else {
        services_.ShowStatus(QString::fromStdString(message));
    }
}

}
