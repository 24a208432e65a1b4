// The inspector's typed rows filled from the label and the selection, what was typed applied as one
// edit, and the problems shown under a row.
#include "mainwindow/TamselShell.h"

#include "core/services/TamselError.h"
#include "editor/EditorGeometry.h"
#include "mainwindow/inline/InlineTyping.h"
#include "mainwindow/inspector/InspectorDraft.h"
#include "mainwindow/inspector/InspectorFill.h"
#include "mainwindow/inspector/InspectorMutation.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/fields/UField.h"
#include "toolkit/rows/PropertyRow.h"

#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace Tamsel {

namespace {

// Carries values between the label and the inspector's rows in both directions. Filling computes
// every row's text and state from the current document, the selection and the units, then writes
// them to the widgets. Applying turns the typed values into one mutation, hands it to the author's
// edit and fills the rows again from the result. A problem with a typed value comes back through a
// callback and is shown as a text under its row, kept by row key so that a row has at most one.
const Orvane::Core::Json* InspectorZiverOf(const Orvane::Core::Json* document)
{
    if (!document) {
        return nullptr;
    }
    const auto ziver = document->find("ziver");
    return ziver != document->end() && ziver->is_object() ? &*ziver : nullptr;
}

}

void TamselShell::FillProperties()
{
    // Stays true until the function is left, even by an exception, so an UpdateOrientation run
    // meanwhile reads the label's sides and not fields that are only half filled.
    const QScopedValueRollback<bool> filling(filling_, true);
    // Held for the whole function: the ziver pointer passed below reaches into this document.
    const auto document = author_.Document()->CurrentShared();
    const Orvane::Editor::ElementList selection = author_.Selection();
    const std::map<std::string, InspectorRowFill> rows = InspectorFill({
        .ziver = InspectorZiverOf(document.get()),
        .selection = selection.Pointers(),
        .bounds = author_.Union(false),
        .units = Settings().units,
    });
    std::map<std::string, QString> texts;
    for (const auto& [rowKey, row] : rows) {
        texts.emplace(rowKey, row.text);
    }
    inspector_->Fill(texts);
    for (const auto& [rowKey, row] : rows) {
        UField* field = inspector_->Field(rowKey);
        auto* propertyRow = static_cast<PropertyRow*>(inspector_->Row(rowKey));
        field->setEnabled(row.enabled);
        field->setToolTip(row.toolTip);
        field->setPlaceholderText(row.placeholder);
        propertyRow->setVisible(row.shown);
        static_cast<UZiver*>(propertyRow->Caption())->SetText(row.caption);
    }
}

std::function<void(Orvane::Core::Json& document)> TamselShell::InspectorMutation()
{
    // Values typed under one context must not land in another. Throwing here stops ApplyFields
    // before its edit and before the rows are refilled.
    if (draftContext_ && *draftContext_ != author_.Context()) {
        throw InvalidDataError("Не удалось применить значение. Повторите действие");
    }
    const auto document = author_.Document()->CurrentShared();
    const Orvane::Editor::ElementList eligible = author_.Eligible();
    return InspectorMutationOf({
        .typed = inspector_->Typed(),
        .units = Settings().units,
        .ziver = InspectorZiverOf(document.get()),
        .eligible = eligible.Pointers(),
        .bounds = author_.Union(false),
        .fieldProblem = [this](const std::string& rowKey, const QString& message) { FieldProblem(rowKey, message); },
    });
}

void TamselShell::ApplyFields()
{
    // Comes before the pending check, so a typing that does not end aborts the caller too, even
    // when the inspector holds nothing: PickOrientation and ChooseZiverShape then make no edit of
    // their own.
    if (!typing_->End(false)) {
        throw TamselError("TEXT_COMPOSITION", "");
    }
    if (!inspector_->Pending()) {
        return;
    }
    author_.Edit(InspectorMutation());
    FillProperties();
    // Read again after the edit, because the check below concerns the new positions. It only
    // warns; the edit stays.
    const auto document = author_.Document()->CurrentShared();
    const Orvane::Core::Json* ziver = InspectorZiverOf(document.get());
    const Orvane::Editor::ElementList eligible = author_.Eligible();
    if (ziver && Orvane::Editor::EditorGeometry::OutsideZiver(*ziver, eligible.Pointers())) {
        ShowStatusError(QStringLiteral("Объект целиком за пределами этикетки: на печати его не будет."));
    }
}

void TamselShell::FieldProblem(const std::string& rowKey, const QString& message)
{
    ClearFieldProblem(rowKey);
    QWidget* row = inspector_->Row(rowKey);
    auto* rows = static_cast<QVBoxLayout*>(row->parentWidget()->layout());
    auto* text = new DesignKit::TokenText(context_, "ErrorText", message, 12);
    text->setObjectName(QString::fromStdString("editor.inspector." + rowKey + ".problem"));
    text->SetWrapping(true);
    // Drawn close under its row: the stack's spacing stands in for the small gap above.
    text->setContentsMargins(12, 0, 12, 6);
    // Right after its row: for a row at index 3 the text goes in at 4 and later rows move down.
    rows->insertWidget(rows->indexOf(row) + 1, text);
    inspector_->Field(rowKey)->SetInvalid(true);
    fieldProblems_[rowKey] = text;
}

void TamselShell::ClearFieldProblem(const std::string& rowKey)
{
    const auto problem = fieldProblems_.find(rowKey);
    if (problem == fieldProblems_.end()) {
        return;
    }
    // Deleting the widget also takes it out of the layout. The entry goes with it, so a later call
    // finds nothing and cannot delete it twice.
    delete problem->second;
    fieldProblems_.erase(problem);
    inspector_->Field(rowKey)->SetInvalid(false);
}

}
