// The field rows of the QR template dialog's current form, and their marks: which fields show the
// error state, what their notes say.
#pragma once

#include "appcore/qr/QrTemplates.h"
#include "toolkit/kit/DesignKit.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

class UField;
class UTextArea;
class UiContext;

// UI thread only; the context must outlive the rows.
class QrTemplateFields {
public:
    // Hears the field's whole text after every change.
    using Typed = std::function<void(const std::string& key, const std::string& text)>;

    static std::string FieldId(const std::string& templateKey, const std::string& fieldKey);
    static std::string NoteId(const std::string& templateKey, const std::string& fieldKey);

    explicit QrTemplateFields(UiContext& context);

    // Forgets every row; their widgets go with the form that held them.
    void Clear();

    // What a row is made of.
    struct RowSpec {
        std::string TemplateKey;
        QrTemplates::Field Field;
        std::string Value;
        // The height of a several-line field.
        int AreaHeight = 0;
        bool Enabled = true;
    };
    // A new row of the form: the title, the field over its note, and the hint under them when the
    // field has one. The caller places it.
    QWidget* Row(const RowSpec& spec, Typed typed);

    bool Has(const std::string& key) const { return Find(key) != nullptr; }

    // The field to blame for a text that does not fit: the last edited one when it is in the form,
    // else the last several-line one, else the first; none without fields.
    std::optional<std::string> LongField(const std::optional<std::string>& lastEdited) const;
    // The error state on the long field while the text does not fit and on the flagged field; the
    // long field's note tells that the text does not fit, the flagged one keeps its message, the
    // others are hidden and emptied.
    void Mark(bool doesNotFit, const std::optional<std::string>& flagged, const std::optional<std::string>& lastEdited);
    // The note of the field shows the message as an error.
    void Flag(const std::string& key, const QString& message);
    void Focus(const std::string& key);

private:
    struct Entry {
        std::string Key;
        bool Multiline = false;
        QPointer<UField> Line;
        QPointer<UTextArea> Area;
        QPointer<DesignKit::FieldNote> Note;
    };

    const Entry* Find(const std::string& key) const;
    QWidget* Editor(const RowSpec& spec, Entry& entry, Typed typed);

    UiContext& context_;
    std::vector<Entry> entries_;
};

}
