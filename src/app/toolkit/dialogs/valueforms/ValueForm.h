// One open value form: its editors, reading them back, the error note and the apply button, and
// the question a template form asks before its changes are dropped.
#pragma once

#include "core/json/JsonFwd.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/dialogs/valueforms/FittedPicture.h"
#include "toolkit/dialogs/valueforms/ValueFormPreview.h"
#include "toolkit/dialogs/valueforms/ValueFormRules.h"
#include "toolkit/dialogs/valueforms/ValueForms.h"

#include <nlohmann/json.hpp>

#include <qcoro/qcorotask.h>

#include <QPointer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class DialogWindow;
class UButton;
class UField;
class UiContext;

// Lives as long as the longest of the dialog's controls and the caller's wait. UI thread only.
class ValueForm final : public std::enable_shared_from_this<ValueForm> {
public:
    ValueForm(UiContext& context, DialogWindow& window, std::string id, Orvane::Core::Json initial, std::vector<ValueField> fields,
        ValueForms::Validator validator, double scale, std::optional<std::string> unit);

    // Builds the editors into the window, lays it out over the owner and reads the initial values.
    void Build(QWidget* owner, const std::string& title);

    // The values the form was applied with; none unless it was.
    const std::optional<Orvane::Core::Json>& Result() const noexcept { return result_; }

    // Once the window has closed: the preview image released and its text shaper disposed.
    void Closed();

private:
    struct TextEditor {
        ValueField Field;
        ValueEditor Kind;
        QPointer<UField> Editor;
        // A millimetre number's first text and the exact value it was made from.
        InitialText Initial;
    };
    // A check box's or choice's current value: the initial one until the user changes it; none
    // when the initial values lack the key.
    struct PickedValue {
        std::string Key;
        std::optional<Orvane::Core::Json> Value;
    };

    QWidget* TextRow(const ValueField& field, QWidget*& focus);
    QWidget* CheckEditor(const ValueField& field);
    // Records the field's initial value as its current one; its index among the picked values.
    std::size_t Pick(const ValueField& field);
    QWidget* ChoiceRow(const ValueField& field, const std::vector<KitChoice>& choices);
    QWidget* LabelledRow(const ValueField& field, QWidget* editor);
    // The fields scrolled at the left, the preview at the right, the footer under both.
    void LayOutWithPreview(const std::string& title, QWidget* content, UButton* cancel, QWidget* focus);
    QWidget* PreviewPane();

    // The initial values with every editor's value over them, then the validator's say. A text
    // that does not read names its editor in `bad`.
    Orvane::Core::Json Read(UField*& bad) const;
    // On success the values are kept, the note cleared and apply enabled, and when closing the form
    // closes with them; on failure the message shows and apply is disabled.
    void Reread(bool closing);
    // The texts, then "/", then the picked values, each as JSON text.
    std::string Signature() const;
    bool Template() const;

    // A template form with changes asks before it closes; true while the close is held back.
    bool HoldsClose();
    QCoro::Task<> AskBeforeClosing();

    UiContext& context_;
    QPointer<DialogWindow> window_;
    const std::string id_;
    const Orvane::Core::Json initial_;
    const std::vector<ValueField> fields_;
    const ValueForms::Validator validator_;
    const double scale_;
    const std::optional<std::string> unit_;

    std::vector<TextEditor> texts_;
    std::vector<PickedValue> picked_;
    QPointer<DesignKit::FieldNote> note_;
    QPointer<UButton> apply_;
    // Only for forms with a preview.
    std::unique_ptr<ValueFormPreview> preview_;
    QPointer<FittedPicture> picture_;
    std::optional<Orvane::Core::Json> last_;
    std::optional<Orvane::Core::Json> result_;
    bool accepted_ = false;
    bool asking_ = false;
    std::string initialSignature_;
};

}
