// The field tokens of a text typed on the label: the names that make them fields, their keys
// (Backspace, Delete and the arrows over a whole token), tokens put in at the caret or where a
// field is dropped, and the fields made meanwhile, kept aside until the editing ends.
#include "mainwindow/inline/InlineTyping.h"

#include "appcore/fields/InlineFields.h"
#include "appcore/fields/InlineTokenFor.h"
#include "core/json/Json.h"
#include "editor/DocumentSession.h"
#include "editor/StageEditor.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/inline/InlineChipLayer.h"
#include "toolkit/fields/InlineTextEditor.h"

#include <QMouseEvent>

#include <algorithm>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

std::u16string Utf16Of(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

}

FieldNameSet InlineTyping::FieldNames() const
{
    const auto& document = author_.Document()->CurrentShared();
    return document ? InlineFieldNames(*document, pendingFields_) : FieldNameSet();
}

Json InlineTyping::LabelWithFields() const
{
    const auto& document = author_.Document()->CurrentShared();
    if (!document) {
        return Json();
    }
    if (pendingFields_.empty()) {
        return *document;
    }
    Json copy = *document;
    if (!copy.contains("variables") || !copy["variables"].is_array()) {
        copy["variables"] = Json::array();
    }
    for (const Json& field : pendingFields_) {
        copy["variables"].push_back(field);
    }
    return copy;
}

void InlineTyping::AttachChips(InlineTextEditor& field)
{
    pendingFields_.clear();
    chips_ = std::make_unique<InlineChipLayer>(context_, field, [this] { return FieldNames(); });
}

bool InlineTyping::ChipKey(InlineTextEditor& field, int key, Qt::KeyboardModifiers modifiers)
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
        text, FieldNames(), selection, field.Caret(), {*name, modifiers != Qt::NoModifier});
    if (!effect) {
        return false;
    }
    if (effect->Text) {
        // The whole token goes as one change, which the editor can undo.
        field.SetSelection(static_cast<int>(effect->Caret), static_cast<int>(effect->Caret + (text.size() - effect->Text->size())));
        field.Insert(QString());
    }
    field.SetCaret(static_cast<int>(effect->Caret));
    return true;
}

void InlineTyping::InsertToken(const std::string& token, std::optional<int> index)
{
    if (!editor_) {
        return;
    }
    const QString shown = QString::fromStdString(token);
    const int length = static_cast<int>(editor_->Text().size());
    if (index) {
        const int at = std::clamp(*index, 0, length);
        editor_->SetCaret(at);
    }
    // Replaces the selection (nothing at a dropped index) as one change of the editor.
    editor_->Insert(shown);
    editor_->setFocus(Qt::OtherFocusReason);
    editor_->update();
}

std::optional<std::string> InlineTyping::TokenFor(const std::string& key, const std::string& sample)
{
    const auto& document = author_.Document()->CurrentShared();
    if (!document) {
        return std::nullopt;
    }
    InlineTokenOutcome outcome = InlineTokenFor(*document, pendingFields_, key, sample);
    if (outcome.DataMessage) {
        // The data panel's message line comes with the data panel; until then the status line.
        services_.ShowErrorLine(QString::fromStdString(*outcome.DataMessage));
    }
    if (outcome.MadeField) {
        pendingFields_.push_back(std::move(*outcome.MadeField));
    }
    return outcome.Token;
}

std::optional<int> InlineTyping::DropIndex(const QPoint& globalPoint) const
{
    if (!editor_ || !editor_->BoxContains(editor_->mapFromGlobal(QPointF(globalPoint)), *editor_)) {
        return std::nullopt;
    }
    const int length = static_cast<int>(editor_->Text().size());
    const int hit = std::clamp(editor_->HitTest(editor_->MapToText(editor_->mapFromGlobal(QPointF(globalPoint)), *editor_)), 0, length);
    return static_cast<int>(InlineTokens::Outside(Utf16Of(editor_->Text()), FieldNames(), hit, OutsideDirection::Nearer));
}

void InlineTyping::SetInsertion(const std::optional<int>& index)
{
    if (chips_) {
        chips_->SetInsertion(index);
    }
}

bool InlineTyping::InsertPicked(const std::string& elementId, const std::string& key, const std::string& sample)
{
    if (!editor_ || elementId_ != elementId) {
        return false;
    }
    if (const std::optional<std::string> token = TokenFor(key, sample)) {
        InsertToken(*token, std::nullopt);
    }
    return true;
}

}
