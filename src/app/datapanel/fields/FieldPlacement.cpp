// The window's side of a drop: inline typing ended, the read table and the store's matrix kind
// handed to the drop rules, and their one edit run on the stage.
#include "datapanel/fields/FieldPlacement.h"

#include "appcore/fields/CodesDrop.h"
#include "appcore/fields/DropPayload.h"
#include "appcore/fields/FieldDrop.h"
#include "appcore/fields/LabelDropEdit.h"
#include "editor/DocumentSession.h"
#include "editor/StageEditor.h"
#include "mainwindow/ShellServices.h"

#include <stdexcept>
#include <utility>

namespace Tamsel {

FieldPlacement::FieldPlacement(ShellServices& services, Shell shell) : services_(services), shell_(std::move(shell)) {}

void FieldPlacement::DropField(const std::string& payload, const std::string& value,
    const std::optional<std::string>& target, LabelPoint point)
{
    // Leaves before any hook runs when there is no document or no current label, so an idle drop
    // has no side effects.
    StageEditor& author = services_.Author();
    if (!author.Document() || !author.Document()->CurrentShared()) {
        return;
    }
    // A false answer abandons the drop with the label untouched. A hook that is not set counts as
    // typing already ended.
    if (shell_.EndInline && !shell_.EndInline()) {
        return;
    }
    if (shell_.ApplyFields) {
        shell_.ApplyFields();
    }
    // The payload decides the route: a variable goes to its own hook, marking codes and columns go
    // to the drop rules below.
    const DropPayload read = DropPayload::Read(payload);
    if (read.Kind == DropPayload::Kinds::Variable) {
        if (!shell_.DropVariable) {
            throw std::invalid_argument("no variables part to place a variable");
        }
        shell_.DropVariable(read.Rest, target, point);
        return;
    }
    // Ending the typing and applying the inspector may have changed the label.
    const auto document = author.Document()->CurrentShared();
    // Checked again because the hooks above ran in between; the rules must work on the label as it
    // stands now.
    if (!document) {
        return;
    }
    const ElementMaker newElement = [&author](std::string_view kind) { return author.NewElement(kind); };
    DropDecision decision;
    if (read.Kind == DropPayload::Kinds::MarkingCodes) {
        // MatrixKind is called without a test for an empty function, unlike ReadTable below, so
        // the window has to set it before a marking-code payload can be dropped.
        decision = DropCodes(*document,
            {.Gtin = read.Rest, .TargetId = target, .Point = point, .MatrixKind = shell_.MatrixKind(read.Rest)}, newElement);
    } else {
        // Kept in a local because the rules receive only a pointer into it. Without a hook or a
        // valid table that pointer is null.
        const std::optional<TableData> table = shell_.ReadTable ? shell_.ReadTable() : std::nullopt;
        decision = DropColumn(*document, {.Column = read.Rest, .Value = value, .TargetId = target, .Point = point},
            {.Table = table ? &*table : nullptr, .Encode = ColumnBarcodeCheck::ShownEncoding(), .NewElement = newElement});
    }
    // A refusal is shown and ends the drop before the edit is looked at; a decision with neither
    // refusal nor edit ends silently.
    if (decision.Refusal) {
        shell_.ShowDataMessage(*decision.Refusal);
        return;
    }
    if (!decision.Edit) {
        return;
    }
    const LabelDropEdit& edit = *decision.Edit;
    // The edit runs before the selection, which may name an element that the edit has just added.
    // The rebuild comes last so that the panel sees both.
    author.Edit([&edit](Orvane::Core::Json& changed) { edit.Apply(changed); });
    author.Select(edit.Selected);
    if (edit.Message) {
        shell_.ShowDataMessage(*edit.Message);
    }
    if (shell_.Rebuild) {
        shell_.Rebuild();
    }
}

}
