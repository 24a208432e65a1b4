// The field tokens of a text typed on the label: the names that make them fields, their keys
// (Backspace, Delete and the arrows over a whole token), tokens put in at the caret or where a
// field is dropped, and the fields made meanwhile, kept aside until the editing ends.
#include "mainwindow/TamselShell.h"

#include "appcore/fields/InlineFields.h"
#include "appcore/fields/InlineTokenFor.h"
#include "canvas/PaperCanvas.h"
#include "core/json/Json.h"
#include "editor/DocumentSession.h"
#include "mainwindow/inline/InlineChipLayer.h"
#include "toolkit/fields/InlineTextEditor.h"

#include <QMouseEvent>

#include <algorithm>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// Copies by pointer and length, so embedded zeros survive. Both sides count UTF-16 units, so an
// index from the editor fits the copy unchanged: a letter outside the basic plane counts as two in
// either.
std::u16string Utf16Of(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

}

// The names come from the document and from the fields kept aside, so a token of a field made in
// this editing is known before the document holds that field. With no document the set is empty.
FieldNameSet TamselShell::InlineFieldNames() const
{
    const auto& document = author_.Document()->CurrentShared();
    return document ? Tamsel::InlineFieldNames(*document, pendingFields_) : FieldNameSet();
}

// Gives the document as it would be with the fields kept aside. The result is a separate value, so
// adding to it leaves the shared document alone.
Json TamselShell::InlineDocument() const
{
    const auto& document = author_.Document()->CurrentShared();
    if (!document) {
        return Json();
    }
    if (pendingFields_.empty()) {
        return *document;
    }
    Json copy = *document;
    // The loop below appends to an array, so a missing list, or one of another type, is replaced
    // by an empty array, in the copy alone.
    if (!copy.contains("variables") || !copy["variables"].is_array()) {
        copy["variables"] = Json::array();
    }
    // The fields kept aside go last, in the order they were made: two variables in the document
    // and one kept aside give three, the new one at the end.
    for (const Json& field : pendingFields_) {
        copy["variables"].push_back(field);
    }
    return copy;
}

void TamselShell::AttachInlineChips(InlineTextEditor& field)
{
    // Fields left from an earlier editing must not lend their names to this one, so they go before
    // the layer can ask for names.
    pendingFields_.clear();
    // The layer gets a callback rather than a fixed set, so each ask also sees the fields made
    // since it was attached. The callback uses the shell, which therefore has to outlive the
    // layer.
    chips_ = std::make_unique<InlineChipLayer>(context_, field, [this] { return InlineFieldNames(); });
}

void TamselShell::DetachInlineChips()
{
    // Just the layer goes. The fields kept aside stay readable after the editing, until the next
    // attach clears them.
    chips_.reset();
}

// Returns true when the key was handled here. False means that nothing in the editor was changed:
// the key is another one, or it has no effect on a token.
bool TamselShell::InlineChipKey(InlineTextEditor& field, int key, Qt::KeyboardModifiers modifiers)
{
    std::optional<ChipKeyName> name;
    switch (key) {
    case Qt::Key_Backspace:
        name = ChipKeyName::Backspace;
        break;
    case Qt::Key_Delete:
        name = ChipKeyName::Delete;
        break;
    case Qt::Key_Left:
        name = ChipKeyName::Left;
        break;
    case Qt::Key_Right:
        name = ChipKeyName::Right;
        break;
    default:
        return false;
    }
    const std::u16string text = Utf16Of(field.Text());
    const TextSelection selection {field.SelectionStart(), field.SelectionEnd()};
    const std::optional<ChipKeyEffect> effect = InlineTokens::ChipKey(
        text, InlineFieldNames(), selection, field.Caret(), {*name, modifiers != Qt::NoModifier});
    if (!effect) {
        return false;
    }
    // A text in the effect means a deletion. The removed length is the difference of the two
    // sizes, and the removed part starts at the new caret: with 12 units before, 5 after and the
    // caret at 3, units 3 to 10 are selected and replaced by nothing.
    if (effect->Text) {
        // The whole token goes as one change, which the editor can undo.
        field.SetSelection(static_cast<int>(effect->Caret), static_cast<int>(effect->Caret + (text.size() - effect->Text->size())));
        field.Insert(QString());
    }
    // For an arrow key this is the whole effect; after a deletion it puts the caret where the
    // token began.
    field.SetCaret(static_cast<int>(effect->Caret));
    return true;
}

void TamselShell::InsertInlineToken(const std::string& token, std::optional<int> index)
{
    if (!inline_) {
        return;
    }
    const QString shown = QString::fromStdString(token);
    const int length = static_cast<int>(inline_->Text().size());
    // A given index is clamped into the text, so 40 in a text of 10 units becomes 10. Without an
    // index the caret and the selection stay as the user left them.
    if (index) {
        const int at = std::clamp(*index, 0, length);
        inline_->SetCaret(at);
    }
    // Replaces the selection (nothing at a dropped index) as one change of the editor.
    inline_->Insert(shown);
    // The pick or the drop may have begun in another widget, so the focus is given to the editor
    // for typing to go on after the token.
    inline_->setFocus(Qt::OtherFocusReason);
    inline_->update();
}

std::optional<std::string> TamselShell::InlineTokenFor(const std::string& key, const std::string& sample)
{
    const auto& document = author_.Document()->CurrentShared();
    if (!document) {
        return std::nullopt;
    }
    InlineTokenOutcome outcome = Tamsel::InlineTokenFor(*document, pendingFields_, key, sample);
    if (outcome.DataMessage) {
        // The data panel's message line comes with the data panel; until then the status line.
        ShowStatusError(QString::fromStdString(*outcome.DataMessage));
    }
    // The field is stored before the token is returned, so by the time the caller inserts the
    // token its name is already among the known ones.
    if (outcome.MadeField) {
        pendingFields_.push_back(std::move(*outcome.MadeField));
    }
    return outcome.Token;
}

std::optional<int> TamselShell::InlineDropIndex(const QPoint& globalPoint) const
{
    // The global point is mapped into the editor's own coordinates first. No editing, or a point
    // outside the box, gives no index.
    if (!inline_ || !inline_->BoxContains(inline_->mapFromGlobal(QPointF(globalPoint)), *inline_)) {
        return std::nullopt;
    }
    const int length = static_cast<int>(inline_->Text().size());
    // The hit is held within 0 and the text length before it is used as an index; the next step
    // then keeps a drop from splitting a token.
    const int hit = std::clamp(inline_->HitTest(inline_->MapToText(inline_->mapFromGlobal(QPointF(globalPoint)), *inline_)), 0, length);
    return static_cast<int>(InlineTokens::Outside(Utf16Of(inline_->Text()), InlineFieldNames(), hit, OutsideDirection::Nearer));
}

void TamselShell::SetInlineInsertion(const std::optional<int>& index)
{
    if (chips_) {
        chips_->SetInsertion(index);
    }
}

// True means that the pick belonged to the text being edited, even if no token came of it. False
// means that this element is not being edited and nothing was done.
bool TamselShell::InsertPickedInline(const std::string& elementId, const std::string& key, const std::string& sample)
{
    if (!inline_ || inlineElementId_ != elementId) {
        return false;
    }
    // No index is passed, so the token goes in at the caret or over the selection.
    if (const std::optional<std::string> token = InlineTokenFor(key, sample)) {
        InsertInlineToken(*token, std::nullopt);
    }
    return true;
}

}
