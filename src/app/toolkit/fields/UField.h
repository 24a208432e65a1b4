// The program's one text input: Qt's line edit for editing, with a frame, colours and font from the
// style engine, and a placeholder, a unit label and number steppers around the text.
#pragma once

#include "appearance/elements/IUiBound.h"
#include "appearance/elements/UiBinding.h"
#include "appearance/elements/UiDescriptor.h"
#include "core/json/Json.h"
#include "toolkit/fields/FieldFrame.h"
#include "toolkit/fields/ImeComposing.h"
#include "toolkit/fields/NumericStep.h"

#include <QLineEdit>
#include <QMargins>
#include <QPointer>
#include <QString>

#include <functional>
#include <limits>
#include <optional>
#include <string>

namespace Tamsel {

class FieldImeGuard;
class FieldInputTrace;
class UButton;
class UiContext;
class UPanel;
class UZiver;

// Resolves its look anew at every Apply: at the first and every later show, on focus and enabled
// changes, and when the style engine asks. The plain members below are read by Apply; set them
// before the field is first shown or call Apply(true) after. UI thread only; the context and its
// style engine must outlive the field.
class UField final : public QLineEdit, public IUiBound, public ImeComposing {
    Q_OBJECT

public:
    static constexpr double Unset = std::numeric_limits<double>::quiet_NaN();

    // The accessible name is the descriptor's name. The binding's registration failures (duplicate
    // id, full catalogue) leave the constructor.
    UField(UiContext& context, UiDescriptor descriptor, const QString& text, QWidget* parent = nullptr);

    UiBinding& Binding() override { return binding_; }
    const UiDescriptor& Descriptor() const noexcept { return binding_.Descriptor(); }

    // Colours always; with metrics also the font and the heights. A font size or weight that does
    // not resolve to a number is a programming fault: std::logic_error.
    void Apply(bool metrics);

    // The value is not acceptable: the frame shows the error colour, focused or not.
    bool Invalid() const noexcept { return invalid_; }
    void SetInvalid(bool invalid);

    // A search box: a search glyph at the left, and a clear button at the right while there is text.
    bool Search() const noexcept { return search_; }
    void SetSearch(bool search);
    UButton* SearchGlyph() const noexcept { return searchGlyph_; }
    UButton* ClearButton() const noexcept { return clearButton_; }

    const QString& Placeholder() const noexcept { return placeholder_; }
    void SetPlaceholder(const QString& text);

    // A label shown inside the field between the text and the steppers; the field takes it over.
    QWidget* UnitZiver() const noexcept { return unit_; }
    void SetUnitZiver(QWidget* unit);

    // The monospaced family at size 12.
    bool NumericFont = false;
    // Backing and border from the design tokens "Field" and "FieldLine" (property rows).
    bool TokenLook = false;
    // Another control continues the field to the right: no right edge, square right corners.
    bool JoinedRight = false;
    // The field sits inside another control's frame: no border, left corners only rounded.
    bool Contained = false;
    // When a number, the lower bound of the height in place of the family's rules.
    double HeightOverride = Unset;
    // The label element this field edits in place: its text colour follows the element, and the
    // field draws no frame or backing and keeps the font its caller gives it.
    std::optional<Orvane::Core::Json> DocumentElement;
    double StepperWidth = 18;

    // An input method shows a non-empty pre-edit text: Enter and Escape belong to it.
    bool ImeActive() const noexcept;
    bool Composing() const noexcept override { return ImeActive(); }
    // Whether the widget is a text control (this field, the inline editor) with a composition in
    // progress.
    static bool Composing(const QWidget* widget) { return ImeComposing::In(widget); }

    // "disabled", else "focus" with the keyboard focus, else "normal".
    std::string FieldState() const;
    // The frame the last Apply resolved.
    const FieldFrame& Frame() const noexcept { return frame_; }
    // The same look standing alone: the border a containing control draws round a Contained field.
    const FieldFrame& Outline() const noexcept { return outline_; }
    UZiver& PlaceholderLabel() const noexcept { return *placeholderLabel_; }

    // The steps of a number box.
    struct NumberSteps {
        StepChoice Step;
        // Runs after every step that changed the text.
        std::function<void()> AfterStep;
    };
    // Makes the field a number box: 96 × 30 with 24-wide steppers in a form, 112 × 28 with 22-wide
    // ones elsewhere, right-aligned, with the stepper buttons "<key>.up" and "<key>.down" at the
    // right end behind a divider. The key is the step's key.
    static void Numeric(UField& field, NumberSteps steps, bool form);
    // One step up (+1) or down (-1), as a stepper button does: nothing for a disabled field or a text
    // that is no number.
    void Step(int direction);
    bool IsNumeric() const noexcept { return steps_.has_value(); }
    // The stepper button of the direction (+1 up, -1 down); none before Numeric.
    UButton* Stepper(int direction) const noexcept { return direction > 0 ? stepUp_ : stepDown_; }

    // Records this field's text input for diagnostics (the one-use trace request).
    static void TraceInputForCheck(UField& field);
    // How many trace events the field has seen; 0 without the trace.
    int TraceCount() const noexcept;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyFont();
    void ApplyHeights();
    // Rounded on every corner, every edge drawn; Apply joins it as the field sits.
    FieldFrame ResolveOutline() const;
    bool Compact() const;
    // Places the parts around the text and sets the text margins.
    void Arrange();
    // The stepper halves fill the field's rounded inside: each half as high as the inside allows,
    // clipped to it.
    void ArrangeSteppers(const QRect& panel);
    UButton* MakeStepper(const std::string& key, int direction, double iconSize);
    void SyncPlaceholder();

    UiContext& context_;
    bool invalid_ = false;
    QString placeholder_;
    UZiver* placeholderLabel_ = nullptr;
    QPointer<QWidget> unit_;
    FieldFrame frame_;
    FieldFrame outline_;
    // Taken at the first show: the owner's minimum height (0 when it kept the built-in one) and
    // its fixed height, if any.
    bool heightsCaptured_ = false;
    double capturedMinimum_ = 0;
    double capturedHeight_ = Unset;
    double fontSize_ = 13;
    std::optional<NumberSteps> steps_;
    UPanel* stepperDivider_ = nullptr;
    QWidget* stepperPanel_ = nullptr;
    UButton* stepUp_ = nullptr;
    UButton* stepDown_ = nullptr;
    bool search_ = false;
    UButton* searchGlyph_ = nullptr;
    UButton* clearButton_ = nullptr;
    FieldImeGuard* imeGuard_ = nullptr;
    FieldInputTrace* trace_ = nullptr;
    UiBinding binding_;
};

}
