// The main window's field tools that belong to no row of the data panel: the two "Вставить" buttons
// of the inspector and their menu, editing a field from anywhere (rename, change, delete, reprint),
// the settings dialogs dispatched by kind, the caret kept from the typing on the label, and the
// time the field samples show. A part of the window: it reaches the label through the services.
#pragma once

#include "datapanel/settings/FieldDialogs.h"
#include "datapanel/settings/FieldSampleTime.h"

#include "core/document/DocumentFields.h"
#include "core/json/Json.h"
#include "toolkit/buttons/UButton.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class ShellServices;

// UI thread only; the services outlive the part.
class FieldTools {
public:
    using SettingsDialog = std::function<QCoro::Task<std::optional<Orvane::Core::Json>>(FieldDialogRequest)>;

    // What the part needs of the window. The dialogs of counters and marking codes, the reprints and
    // the variables block are other parts' and may be missing: see FieldSettings and EditField.
    struct Shell {
        // Typing on the label runs.
        std::function<bool()> InlineActive;
        // Ends the typing, its text written; false when it stays (an input method composes).
        std::function<bool()> EndInline;
        // The counter settings dialog; while missing, a new counter goes in with its defaults.
        SettingsDialog CounterSettings {};
        // The marking-code settings dialog; while missing, marking codes are not offered and a
        // marking-code field's edit opens nothing.
        SettingsDialog HonestSettings {};
        // The counter's settings in the variables block, while the counter dialog is missing.
        std::function<void(const std::string& fieldId)> OpenVariable {};
        std::function<QCoro::Task<>(std::string fieldId)> ReprintNumbers {};
        std::function<QCoro::Task<>()> ShowReprint {};
    };

    FieldTools(ShellServices& services, Shell shell);
    // Takes the barcodes' field values away again.
    ~FieldTools();
    FieldTools(const FieldTools&) = delete;
    FieldTools& operator=(const FieldTools&) = delete;

    // The "Поле: Вставить" rows at the end of the text and barcode sections' stacks of rows, and the
    // field values the barcodes show installed. Once.
    void BuildFieldControls(QWidget& textRows, QWidget& barcodeRows);
    // The text button while typing runs or the target is a text; the barcode button while the
    // target is another object; both only with a label open.
    void RefreshFieldControls();
    // The one selected object with a fillable value that may be changed.
    std::optional<std::string> FieldTarget() const;
    // Where the caret stood when the typing on the element ended, for the next insertion.
    void RememberInlineCaret(const std::string& elementId, std::size_t caret);

    // The menu of fields and new kinds, then the token put into the target.
    QCoro::Task<> InsertField(UButton* button, QWidget* anchor);
    // One field and no value editor: its edit at once; else a menu of the fields and, with a value
    // editor, "Изменить значение".
    QCoro::Task<> EditBoundFields(QWidget* anchor, std::vector<std::string> fieldIds,
        std::function<QCoro::Task<>()> valueEditor);
    // The fields a text or barcode shows, offered as EditBoundFields does with the value editor.
    QCoro::Task<> EditObjectFields(std::string elementId, QWidget* anchor, std::function<QCoro::Task<>()> valueEditor);
    // The field's dialog, then its change, removal or reprint.
    QCoro::Task<> EditField(std::string fieldId);

    // The dialog of the field's kind.
    QCoro::Task<std::optional<Orvane::Core::Json>> FieldSettings(Orvane::Core::Json field, bool isNew,
        std::vector<std::string> otherNames);
    QCoro::Task<std::optional<Orvane::Core::Json>> ColumnSettings(Orvane::Core::Json field, bool isNew,
        std::vector<std::string> otherNames);

    // The time the date and time samples show, kept while the label and its edits stay the same.
    Orvane::Core::DocumentFields::Time FieldSampleNow();

    UButton* TextButton() const noexcept { return textButton_; }
    UButton* BarcodeButton() const noexcept { return barcodeButton_; }

private:
    // The label open and the change it is at, which an awaited menu or dialog must find unchanged.
    struct Mark {
        std::string DocumentId;
        std::uint64_t Version = 0;
        friend bool operator==(const Mark&, const Mark&) = default;
    };
    std::optional<Mark> Now() const;
    FieldDialogRequest Request(Orvane::Core::Json field, bool isNew, std::vector<std::string> otherNames) const;
    UButton* BuildButton(QWidget& rows, const std::string& id, const QString& tooltip);
    void ReturnFocus();

    struct RememberedCaret {
        Mark At;
        std::string ElementId;
        std::size_t Caret = 0;
    };

    ShellServices& services_;
    Shell shell_;
    QPointer<UButton> textButton_;
    QPointer<UButton> barcodeButton_;
    std::optional<RememberedCaret> caret_;
    FieldSampleTime sampleTime_;
    // A dialog may end after the window has gone: what it resumes then touches nothing of it.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
    bool valuesInstalled_ = false;
};

}
