// The QR template dialog's field rows and their error marks.
#include "authoring/QrTemplateFields.h"

#include "localization/UiLanguage.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/fields/UField.h"
#include "toolkit/fields/UTextArea.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"

#include <algorithm>

namespace Tamsel {
namespace {

// Builds the rows of a form and keeps an entry for each one in entries_, so that later calls can
// reach its widgets by field key. Row has Editor make the input, adds the note under it and stores
// both in the entry; Mark, Flag and Focus then work from the entries alone. The entries hold weak
// pointers and own no widgets. Clear has to come before the rows of a new form, because Find
// returns the first entry with a key and would otherwise stop at a row of the earlier form.
constexpr int TitleColumn = 130;
constexpr int LineFieldHeight = 28;
constexpr int EditorNoteSpacing = 4;
// The form's rows are 8 apart; a hint sits 4 under its row.
constexpr int HintGap = 4;
constexpr int AreaTitleTop = 6;

}

std::string QrTemplateFields::FieldId(const std::string& templateKey, const std::string& fieldKey)
{
    return "qr-template.field." + templateKey + "." + fieldKey;
}

std::string QrTemplateFields::NoteId(const std::string& templateKey, const std::string& fieldKey)
{
    return "qr-template.note." + templateKey + "." + fieldKey;
}

QrTemplateFields::QrTemplateFields(UiContext& context)
    : context_(context)
{
}

void QrTemplateFields::Clear() { entries_.clear(); }

QWidget* QrTemplateFields::Row(const RowSpec& spec, Typed typed)
{
    const QrTemplates::Field& field = spec.Field;
    Entry entry;
    entry.Key = field.Key;
    entry.Multiline = field.Multiline;

    auto* title = new DesignKit::TokenText(context_, "TextMuted", QString::fromStdString(UiLanguage::Text(field.Title)), 13);
    auto* editorAndNote = new QWidget;
    QVBoxLayout* stack = StackLayout(editorAndNote, {}, EditorNoteSpacing);
    // Editor fills Line or Area of this local entry, so it has to run before the push_back below.
    // That call stores a copy, and an entry copied earlier would have no input for Mark or Focus
    // to reach.
    stack->addWidget(Editor(spec, entry, std::move(typed)));
    auto* note = new DesignKit::FieldNote(context_);
    note->setObjectName(QString::fromStdString(NoteId(spec.TemplateKey, field.Key)));
    stack->addWidget(note);
    entry.Note = note;
    entries_.push_back(entry);

    auto* row = new QWidget;
    auto* grid = new GridLayout(row);
    // The title column has a fixed width and the input takes the rest. The hint spans both columns
    // but starts with a left margin of the same 130, which lines it up with the input's left edge.
    grid->SetColumns(std::to_string(TitleColumn) + ",*");
    grid->SetRows("Auto,Auto");
    // A one-line field has its title centred on the height of its cell. Beside a tall area the
    // title stays at the top instead, 6 down.
    const ChildPlacement titlePlace = field.Multiline
        ? ChildPlacement {QMargins(0, AreaTitleTop, 8, 0), ChildAlignment::Stretch, ChildAlignment::Start}
        : ChildPlacement {QMargins(0, 0, 8, 0), ChildAlignment::Stretch, ChildAlignment::Centre};
    grid->Add(title, {0, 0}, titlePlace);
    grid->Add(editorAndNote, {0, 1});
    if (!field.Hint.empty()) {
        UZiver* hint = context_.Ziver("qr-template.hint." + spec.TemplateKey + "." + field.Key,
            QString::fromStdString(field.Hint), "caption", std::nullopt, "secondary");
        hint->SetWrapping(true);
        grid->Add(hint, {1, 0, 1, 2}, {QMargins(TitleColumn, HintGap, 0, 0)});
    }
    return row;
}

QWidget* QrTemplateFields::Editor(const RowSpec& spec, Entry& entry, Typed typed)
{
    const std::string id = FieldId(spec.TemplateKey, spec.Field.Key);
    const QString title = QString::fromStdString(spec.Field.Title);
    const QString value = QString::fromStdString(spec.Value);
    const std::string key = spec.Field.Key;
    QWidget* editor = nullptr;
    if (spec.Field.Multiline) {
        auto* area = new UTextArea(context_, id, title, spec.AreaHeight);
        // The starting value is set before the signal is connected, so filling the form does not
        // call typed; only later changes do.
        area->SetText(value);
        // The area is also the context object of the connection, so the captured pointer is not
        // used after the area is destroyed. Key and typed are captured by value because spec and
        // the parameters end with this call.
        QObject::connect(&area->Editor(), &QPlainTextEdit::textChanged, area,
            [area, key, typed] { typed(key, area->Text().toStdString()); });
        entry.Area = area;
        editor = area;
    } else {
        UField* line = context_.Field(id, spec.Field.Title, value, "");
        line->SetPlaceholder(title);
        line->setFixedHeight(LineFieldHeight);
        line->HeightOverride = LineFieldHeight;
        QObject::connect(line, &QLineEdit::textChanged, line,
            [key, typed](const QString& text) { typed(key, text.toStdString()); });
        entry.Line = line;
        editor = line;
    }
    editor->setEnabled(spec.Enabled);
    return editor;
}

const QrTemplateFields::Entry* QrTemplateFields::Find(const std::string& key) const
{
    // A linear search that gives the first match. The pointer leads into the vector, so it holds
    // only until the next Row or Clear.
    const auto found = std::ranges::find(entries_, key, &Entry::Key);
    return found == entries_.end() ? nullptr : &*found;
}

std::optional<std::string> QrTemplateFields::LongField(const std::optional<std::string>& lastEdited) const
{
    // The last edited key may belong to a form no longer shown, so it counts only if the current
    // rows have it.
    if (lastEdited && Has(*lastEdited)) {
        return lastEdited;
    }
    // Searching from the back finds the last several-line field. With rows a (line), b (area), c
    // (area) and d (line) the answer is c, unless the last edited key is one of the four.
    const auto multiline = std::ranges::find_if(entries_.rbegin(), entries_.rend(), &Entry::Multiline);
    if (multiline != entries_.rend()) {
        return multiline->Key;
    }
    if (entries_.empty()) {
        return std::nullopt;
    }
    return entries_.front().Key;
}

void QrTemplateFields::Mark(
    bool doesNotFit, const std::optional<std::string>& flagged, const std::optional<std::string>& lastEdited)
{
    // While the text fits, blamed is empty, and comparing a key with an empty optional is false,
    // so no row counts as too long. The same holds for an empty flagged.
    const std::optional<std::string> blamed = doesNotFit ? LongField(lastEdited) : std::nullopt;
    for (const Entry& entry : entries_) {
        const bool tooLong = entry.Key == blamed;
        const bool invalid = tooLong || entry.Key == flagged;
        if (entry.Line) {
            entry.Line->SetInvalid(invalid);
        }
        if (entry.Area) {
            entry.Area->SetInvalid(invalid);
        }
        if (!entry.Note) {
            continue;
        }
        if (tooLong) {
            entry.Note->Error(QString::fromStdString(UiLanguage::Text("Текст не помещается в QR-код")));
        } else if (entry.Key != flagged) {
            // The flagged field is left out here because its message came through Flag, and Mark
            // has no copy to put back after clearing it.
            entry.Note->Error(std::nullopt);
        }
    }
}

void QrTemplateFields::Flag(const std::string& key, const QString& message)
{
    // Sets the note only; the input's own error state comes from Mark when it is given the same
    // key. A key without a row is ignored.
    if (const Entry* entry = Find(key); entry && entry->Note) {
        entry->Note->Error(message);
    }
}

void QrTemplateFields::Focus(const std::string& key)
{
    const Entry* entry = Find(key);
    if (!entry) {
        return;
    }
    if (entry->Line) {
        entry->Line->setFocus(Qt::OtherFocusReason);
    } else if (entry->Area) {
        // An area takes the focus in its inner text editor, the widget that receives the typing.
        entry->Area->Editor().setFocus(Qt::OtherFocusReason);
    }
}

}
