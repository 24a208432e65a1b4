// The inspector's typed but unapplied texts, and the keys that apply or drop them.
#include "mainwindow/inspector/InspectorDraft.h"

#include "core/services/TamselError.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/fields/NumericStep.h"
#include "toolkit/fields/UField.h"
#include "toolkit/input/RoutedInput.h"

#include <QKeyEvent>
#include <QScopedValueRollback>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Tamsel {

namespace {

// A field nothing filled has nothing to edit.
void InspectorLeaveUnfilled(UField& field)
{
    field.setEnabled(false);
}

}

InspectorDraft::InspectorDraft(UiContext& context, Hooks hooks) : context_(context), hooks_(std::move(hooks)) {}

void InspectorDraft::Track(const std::string& rowKey, UField& field, QWidget& row)
{
    // Field and row are held by QPointer, so a widget deleted before the draft reads as null;
    // users of the entry have to check for that.
    fields_.push_back({rowKey, &field, &row});
    InspectorLeaveUnfilled(field);
    // The field is the connection's context, so the connection ends with it, but the draft is
    // captured bare and must live as long as the field can change. The fence is there because Qt
    // does not support exceptions leaving a slot.
    QObject::connect(&field, &QLineEdit::textChanged, &field, [this, &field, rowKey] {
        ExceptionFence::Run(context_, &field, [this, &rowKey] { TextChanged(rowKey); });
    });
    // Ahead of the field's own keys; the window's command keys have had theirs by then.
    RoutedInput::Add(context_, field, RoutedKind::KeyDown, RoutedPhase::Preview,
        [this, &field](QEvent& event, RoutedEvent& routed) {
            KeyDown(field, static_cast<const QKeyEvent&>(event), routed.Handled);
        });
}

void InspectorDraft::Fill(const std::map<std::string, QString>& texts, const std::set<std::string>& closed)
{
    // Every key is checked before anything changes, so an unknown row throws with the fields and
    // the earlier draft untouched.
    for (const auto& [rowKey, text] : texts) {
        if (!Find(rowKey)) {
            throw std::invalid_argument("inspector row " + rowKey);
        }
    }
    {
        // setText emits textChanged at once, and the raised flag makes TextChanged ignore it. The
        // block ends before SetPending, so the changed hook runs with the flag back at its earlier
        // value, which is restored on an exception too.
        const QScopedValueRollback<bool> filling(hooks_.filling, true);
        filled_ = texts;
        closed_ = closed;
        for (const Tracked& tracked : fields_) {
            if (!tracked.field) {
                continue;
            }
            const auto text = texts.find(tracked.rowKey);
            // Set once: a field enabled and disabled again restyles and repaints for nothing.
            if (text == texts.end()) {
                InspectorLeaveUnfilled(*tracked.field);
            } else {
                // A key in the closed set counts only if it also has a text; without one the field
                // is disabled anyway.
                tracked.field->setEnabled(!closed.contains(tracked.rowKey));
            }
            const QString shown = text == texts.end() ? QString() : text->second;
            // Only a changed text is set, so that the caret stays where it is.
            if (tracked.field->text() != shown) {
                tracked.field->setText(shown);
            }
        }
    }
    SetPending(false);
}

std::map<std::string, QString> InspectorDraft::Typed() const
{
    std::map<std::string, QString> typed;
    for (const Tracked& tracked : fields_) {
        // isHidden asks about the row's own state, so a row that is out of sight only because its
        // parent is hidden still counts. With "12" filled in, "13" is a typed text, and typing
        // "12" again removes it.
        if (tracked.field && tracked.row && !tracked.row->isHidden()
            && tracked.field->text() != FilledText(tracked.rowKey)) {
            typed[tracked.rowKey] = tracked.field->text();
        }
    }
    return typed;
}

bool InspectorDraft::NumbersRead() const
{
    const std::map<std::string, QString> typed = Typed();
    // Typed lists only fields that still exist, which is why the lookup is used without a null
    // check. No typed texts at all count as readable, while an emptied number field goes through
    // the parse like any other text.
    return std::all_of(typed.begin(), typed.end(), [this](const auto& entry) {
        const UField* field = Field(entry.first);
        return !field->IsNumeric() || NumericStep::Parse(entry.second.toStdString()).has_value();
    });
}

void InspectorDraft::Discard()
{
    // The closed set is passed again with the texts, so a field that took no input before the drop
    // takes none after it.
    const std::map<std::string, QString> filled = filled_;
    const std::set<std::string> closed = closed_;
    Fill(filled, closed);
}

void InspectorDraft::Apply()
{
    if (!pending_) {
        return;
    }
    if (!applier_) {
        throw InvalidOperationError("inspector draft applied without an applier");
    }
    // The pending state is not lowered here: it stays until the applier fills the inspector again,
    // so the typed texts survive an applier that fails.
    applier_();
}

UField* InspectorDraft::Field(const std::string& rowKey) const
{
    const Tracked* tracked = Find(rowKey);
    return tracked ? tracked->field.data() : nullptr;
}

QWidget* InspectorDraft::Row(const std::string& rowKey) const
{
    const Tracked* tracked = Find(rowKey);
    return tracked ? tracked->row.data() : nullptr;
}

void InspectorDraft::TextChanged(const std::string& rowKey)
{
    if (hooks_.filling || !filled_.contains(rowKey)) {
        return;
    }
    // The state is worked out from all fields, not just this one: restoring one text leaves the
    // draft pending while another field still differs.
    SetPending(!Typed().empty());
}

void InspectorDraft::KeyDown(const UField& field, const QKeyEvent& key, bool& handled)
{
    // Enter and Escape belong to an input method while it composes.
    if (field.ImeActive()) {
        return;
    }
    // Enter is consumed even without a draft, when Apply returns at once. Escape is consumed only
    // while a draft is pending and otherwise stays free for other handlers.
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        handled = true;
        hooks_.run([this] { Apply(); });
    } else if (key.key() == Qt::Key_Escape && pending_) {
        handled = true;
        Discard();
    }
}

void InspectorDraft::SetPending(bool pending)
{
    // The state is stored before the hook runs, so a hook that asks Pending() sees the new value.
    // The hook also runs when the value stays the same, as on each further keystroke.
    pending_ = pending;
    hooks_.changed(pending_);
}

QString InspectorDraft::FilledText(const std::string& rowKey) const
{
    // The empty default matches the empty text Fill gives a field without an entry, so such a
    // field does not appear as typed.
    const auto filled = filled_.find(rowKey);
    return filled == filled_.end() ? QString() : filled->second;
}

const InspectorDraft::Tracked* InspectorDraft::Find(const std::string& rowKey) const
{
    const auto found = std::find_if(
        fields_.begin(), fields_.end(), [&rowKey](const Tracked& tracked) { return tracked.rowKey == rowKey; });
    // The pointer leads into the vector and may dangle after the next Track, so it is for
    // immediate use only. If a row key was tracked twice, the first entry is found.
    return found == fields_.end() ? nullptr : &*found;
}

}
