// The inspector's typed rows filled from the label and the selection, the other controls brought
// into line after them, what was typed applied as one edit, and the problems shown under a row.
#include "mainwindow/inspector/PropertyInspector.h"

#include "appcore/shell/ProgramSettings.h"
#include "core/services/ScopedFlag.h"
#include "core/services/TamselError.h"
#include "editor/EditorGeometry.h"
#include "editor/StageEditor.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "mainwindow/inline/InlineTyping.h"
#include "mainwindow/inspector/InspectorDraft.h"
#include "mainwindow/inspector/InspectorFill.h"
#include "mainwindow/inspector/InspectorMutation.h"
#include "mainwindow/ShellServices.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/controls/Section.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/fields/UField.h"
#include "toolkit/rows/PropertyRow.h"

#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <set>

namespace Tamsel {

namespace {

// Carries values from the document into the typed rows and back. Refresh fills the rows unless
// typed values wait, runs the added control refreshers and then opens the groups for the
// selection. ApplyFields goes the other way: Mutation turns the draft's texts into one edit, and
// FillProperties then shows what the document holds. filling_ is set during a fill, so the
// window's own text changes are not taken for typing, and draftContext_ guards against applying
// values to another selection than the one they were typed for.
const Orvane::Core::Json* InspectorZiverOf(const Orvane::Core::Json* document)
{
    if (!document) {
        return nullptr;
    }
    const auto ziver = document->find("ziver");
    return ziver != document->end() && ziver->is_object() ? &*ziver : nullptr;
}

}

void PropertyInspector::Refresh()
{
    // Text changes now are the window's own, and the label section shows the label as it stands.
    const Orvane::Core::ScopedFlag filling(filling_);
    // Typed values wait to be applied; only the next fill after them replaces them.
    if (!draft_->Pending()) {
        FillProperties();
    }
    // Comes after the fill, while filling_ is still set, so a refresher that reads the fields
    // finds them current.
    RefreshControls();
    OpenGroupsForSelection();
}

void PropertyInspector::OpenGroupsForSelection()
{
    InspectorKinds kinds = InspectorSelectionKinds(services_.Author().Selection().Pointers());
    // A group the user folds stays folded until the selection changes its kinds.
    if (kinds == openedFor_) {
        return;
    }
    // Remembered before the groups open, so the next refresh with the same kinds returns early and
    // leaves the user's folds alone.
    openedFor_ = std::move(kinds);
    const std::map<std::string, Section*>& sections = arrangement_.Sections();
    for (const std::string_view key : InspectorGroupsToOpen(openedFor_)) {
        // Throws when the group was not registered as a section, so Build has to come before the
        // first refresh that opens one.
        Section& section = *sections.at(std::string(key));
        if (!section.Expanded()) {
            section.SetExpanded(true);
        }
    }
    UpdateFoldAllCaption();
}

void PropertyInspector::AddControlRefresh(std::function<void()> refresh)
{
    controlRefreshes_.push_back(std::move(refresh));
}

void PropertyInspector::RefreshControls()
{
    // A refresher must not add another one: growing the vector would invalidate this loop.
    for (const auto& refresh : controlRefreshes_) {
        refresh();
    }
}

void PropertyInspector::FillProperties()
{
    // Puts back the previous value and not simply false: called from Refresh, the flag stays set
    // for the control refreshers that follow.
    const QScopedValueRollback<bool> filling(filling_, true);
    StageEditor& author = services_.Author();
    const auto document = author.Document()->CurrentShared();
    // Held in locals, like the document above, because the fill receives only pointers into them.
    const Orvane::Editor::ElementList selection = author.Selection();
    const std::map<std::string, InspectorRowFill> rows = InspectorFill({
        .ziver = InspectorZiverOf(document.get()),
        .selection = selection.Pointers(),
        .bounds = author.Union(false),
        .units = services_.Settings().units,
    });
    std::map<std::string, QString> texts;
    std::set<std::string> closed;
    for (const auto& [rowKey, row] : rows) {
        texts.emplace(rowKey, row.text);
        if (!row.enabled) {
            closed.insert(rowKey);
        }
    }
    // The draft gets all texts and closed rows in one call, before the loop below adjusts how each
    // row looks.
    draft_->Fill(texts, closed);
    for (const auto& [rowKey, row] : rows) {
        UField* field = draft_->Field(rowKey);
        // Build tracks every typed row as a PropertyRow, which is what makes this cast valid.
        auto* propertyRow = static_cast<PropertyRow*>(draft_->Row(rowKey));
        // A tooltip set again is a change the field is told of, even when it is the same.
        if (field->toolTip() != row.toolTip) {
            field->setToolTip(row.toolTip);
        }
        field->setPlaceholderText(row.placeholder);
        propertyRow->setVisible(row.shown);
        static_cast<UZiver*>(propertyRow->Caption())->SetText(row.caption);
    }
}

std::function<void(Orvane::Core::Json& document)> PropertyInspector::Mutation()
{
    StageEditor& author = services_.Author();
    // Checked before any value is read, so a changed selection refuses the whole input. Without a
    // remembered context there is nothing to compare.
    if (draftContext_ && *draftContext_ != author.Context()) {
        throw InvalidDataError("Не удалось применить значение. Повторите действие");
    }
    const auto document = author.Document()->CurrentShared();
    // The rows are filled from Selection() but written to Eligible(), so the two lists are not
    // interchangeable here.
    const Orvane::Editor::ElementList eligible = author.Eligible();
    return InspectorMutationOf({
        .typed = draft_->Typed(),
        .units = services_.Settings().units,
        .ziver = InspectorZiverOf(document.get()),
        .eligible = eligible.Pointers(),
        .bounds = author.Union(false),
        .fieldProblem = [this](const std::string& rowKey, const QString& message) { FieldProblem(rowKey, message); },
    });
}

void PropertyInspector::ApplyFields()
{
    // Ended even when no inspector value waits, so callers can rely on it before their own edit.
    // If the typing cannot end, the throw stops them too.
    if (!typing_.End(false)) {
        throw TamselError("TEXT_COMPOSITION", "");
    }
    if (!draft_->Pending()) {
        return;
    }
    StageEditor& author = services_.Author();
    // Mutation() is evaluated before Edit is entered, so when it throws, no edit starts and the
    // input stays pending.
    author.Edit(Mutation());
    // Replaces the typed texts with the document's values, which also ends the pending state.
    FillProperties();
    const auto document = author.Document()->CurrentShared();
    const Orvane::Core::Json* ziver = InspectorZiverOf(document.get());
    const Orvane::Editor::ElementList eligible = author.Eligible();
    // Only a notice: the edit has already been made and stays. The label and elements are fetched
    // again above so that the new positions are tested.
    if (ziver && Orvane::Editor::EditorGeometry::OutsideZiver(*ziver, eligible.Pointers())) {
        services_.ShowErrorLine(QStringLiteral("Объект целиком за пределами этикетки: на печати его не будет."));
    }
}

void PropertyInspector::FieldProblem(const std::string& rowKey, const QString& message)
{
    // Keeps one problem per row: a second message replaces the first instead of stacking under it.
    ClearFieldProblem(rowKey);
    QWidget* row = draft_->Row(rowKey);
    auto* rows = static_cast<QVBoxLayout*>(row->parentWidget()->layout());
    auto* text = new DesignKit::TokenText(services_.Context(), "ErrorText", message, 12);
    text->setObjectName(QString::fromStdString("editor.inspector." + rowKey + ".problem"));
    text->SetWrapping(true);
    // Drawn close under its row: the stack's spacing stands in for the small gap above.
    text->setContentsMargins(12, 0, 12, 6);
    // The next index puts the message directly below its row: a row at 3 gets its text at 4, and
    // the rows after it move down.
    rows->insertWidget(rows->indexOf(row) + 1, text);
    draft_->Field(rowKey)->SetInvalid(true);
    fieldProblems_[rowKey] = text;
}

void PropertyInspector::ClearFieldProblem(const std::string& rowKey)
{
    const auto problem = fieldProblems_.find(rowKey);
    if (problem == fieldProblems_.end()) {
        return;
    }
    // Deleting the widget also takes it out of the layout. The map entry has to go with it, or the
    // next call would delete it again.
    delete problem->second;
    fieldProblems_.erase(problem);
    draft_->Field(rowKey)->SetInvalid(false);
}

}
