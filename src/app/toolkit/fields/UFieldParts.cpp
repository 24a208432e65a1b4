// The parts around a text field's text: the search glyph and clear button, the number box's unit
// label, divider and stepper buttons, the placeholder, and where each of them goes.
#include "toolkit/fields/UField.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/controls/CutTextTip.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/controls/UZiver.h"

#include <algorithm>
#include <cmath>

namespace Tamsel {
namespace {

// Between the frame's border and the text, unless steppers fill the right end.
constexpr QMargins Padding {7, 3, 7, 3};
// The search glyph's and the clear button's columns.
constexpr int SideColumn = 20;
// Qt's line edit starts its text this far into its text rectangle; the placeholder starts there too.
constexpr int LineEditTextInset = 2;

}

// Null takes the label away. A replaced label is only hidden and remains a child of the field. The
// field holds the label through a QPointer, so one deleted elsewhere reads as null and Arrange
// passes over it.
void UField::SetUnitZiver(QWidget* unit)
{
    if (unit_ && unit_ != unit) {
        unit_->hide();
    }
    unit_ = unit;
    if (unit_) {
        // Changing the parent hides a widget; Arrange shows it again, but only in a number box.
        unit_->setParent(this);
        unit_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    Arrange();
}

void UField::SetSearch(bool search)
{
    search_ = search;
    // The glyph and the clear button are made together at the first switch to search, and later
    // calls only show or hide them. Other methods test the glyph alone and then use both, so
    // neither may exist without the other.
    if (search_ && !searchGlyph_) {
        const std::string& id = Descriptor().Id;
        searchGlyph_ = context_.Button(id + ".searchGlyph", "Поиск", [this] { setFocus(); }, "search", "icon", "", 20);
        searchGlyph_->setParent(this);
        searchGlyph_->setFixedWidth(SideColumn);
        searchGlyph_->IconSize = 12;
        searchGlyph_->NoBacking = true;
        // Clicks on the glyph fall through to the field beneath it.
        searchGlyph_->setAttribute(Qt::WA_TransparentForMouseEvents);
        CutTextTip::SwitchOff(*searchGlyph_, true);

        clearButton_ = context_.Button(id + ".clear", "Очистить поиск", [this] {
            clear();
            setFocus();
        }, "close", "icon", "", 20);
        clearButton_->setParent(this);
        clearButton_->setFixedWidth(SideColumn);
        clearButton_->IconSize = 8;
        clearButton_->NoBacking = true;
        // A click keeps the caret in the field.
        clearButton_->setFocusPolicy(Qt::NoFocus);
    }
    SyncPlaceholder();
    Arrange();
}

// Runs at every text change, so it only sets texts and visibility and leaves the geometry alone.
// The label shows when the field is empty and there is a placeholder to show.
void UField::SyncPlaceholder()
{
    placeholderLabel_->SetText(placeholder_);
    placeholderLabel_->setVisible(text().isEmpty() && !placeholder_.isEmpty());
    if (searchGlyph_) {
        searchGlyph_->setVisible(search_);
        clearButton_->setVisible(search_ && !text().isEmpty());
    }
}

// Finds the text's edges in the field's coordinates, with right and bottom one past the last
// pixel, and turns them into text margins at the end. The frame must be resolved first, since its
// thickness sets the inner area.
void UField::Arrange()
{
    const QRect box = rect();
    const QRect inner = box.marginsRemoved(frame_.Thickness.toMargins());
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    if (steps_) {
        const int stepperWidth = static_cast<int>(std::lround(StepperWidth));
        // QRect's right edge is its last pixel, hence the + 1. In a 96 × 30 field with a border of
        // 1 and 24-wide steppers, the inner right is 94, the steppers start at 71 and the divider
        // is at 70.
        const QRect stepper(inner.right() + 1 - stepperWidth, inner.top(), stepperWidth, inner.height());
        const QRect divider(stepper.left() - 1, inner.top(), 1, inner.height());
        stepperDivider_->setGeometry(divider);
        ArrangeSteppers(stepper);
        left = inner.left() + 3;
        // With the divider at 70 the text ends at 62. A unit 20 wide then sits at 42 and moves the
        // text's end to 38.
        right = divider.left() - 8;
        if (unit_) {
            const QSize unit = unit_->sizeHint();
            const QRect place(divider.left() - 8 - unit.width(), inner.top() + (inner.height() - unit.height()) / 2,
                unit.width(), unit.height());
            unit_->setGeometry(place);
            unit_->show();
            right = place.left() - 4;
        }
        top = inner.top();
        bottom = inner.bottom() + 1;
    } else {
        // With a border of 1, a 200 × 32 field has text from 8 to 192 across and from 4 to 28
        // down, so both side margins are 8.
        const QRect padded = inner.marginsRemoved(Padding);
        left = padded.left();
        right = padded.right() + 1;
        top = padded.top();
        bottom = padded.bottom() + 1;
        if (search_ && searchGlyph_) {
            const int middle = padded.top() + (padded.height() - SideColumn) / 2;
            searchGlyph_->setGeometry(left, middle, SideColumn, SideColumn);
            clearButton_->setGeometry(right - SideColumn, middle, SideColumn, SideColumn);
            left += SideColumn;
            // The column is kept even while the clear button is hidden, so the text area does not
            // change as the first letter is typed.
            right -= SideColumn;
        }
        if (unit_) {
            // Only a number box has the column for a unit.
            unit_->hide();
        }
    }
    setTextMargins(left, top, box.width() - right, box.height() - bottom);
    if (DocumentElement) {
        // Only the vertical part is replaced; the horizontal alignment chosen by the caller stays.
        // The placeholder below starts at the top for the same case.
        setAlignment((alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
    }

    const int labelHeight = placeholderLabel_->sizeHint().height();
    const int labelTop = DocumentElement ? top : top + (bottom - top - labelHeight) / 2;
    // The width is held at 0 for a field too narrow for its margins.
    placeholderLabel_->setGeometry(
        left + LineEditTextInset, labelTop, std::max(0, right - left - LineEditTextInset), labelHeight);
}

void UField::ArrangeSteppers(const QRect& panel)
{
    stepperPanel_->setGeometry(panel);
    // Taken from the field's height less one pixel at top and bottom: 30 gives 14 and 28 gives 13.
    // The floor of 8 can make the two halves taller than a very low field.
    const int half = std::max(8, (height() - 2) / 2);
    int y = 0;
    for (UButton* button : {stepUp_, stepDown_}) {
        if (button->height() != half) {
            button->SetHeight(half);
        }
        button->setGeometry(0, y, panel.width(), half);
        y += half;
        // The field's inside, in the button's own coordinates.
        const QPoint corner = button->mapTo(this, QPoint(0, 0));
        // Needs the geometry set just above, as the corner is mapped from it. With the panel at
        // (71, 1) in a 96 × 30 field, the lower button's corner is (71, 15), so the inside starts
        // at (-70, -14) and measures 94 × 28.
        const QRectF inside(1 - corner.x(), 1 - corner.y(), std::max(width() - 2, 0), std::max(height() - 2, 0));
        // Arrange runs at every resize and Apply, so a button is repainted here only when its clip
        // changes.
        if (button->Clip != inside || button->ClipRadius != 6) {
            button->Clip = inside;
            button->ClipRadius = 6;
            button->update();
        }
        if (TokenLook) {
            button->NoOutline = true;
        }
    }
}

// Needs the stepper panel as parent and the final StepperWidth, so Numeric sets both before
// calling it.
UButton* UField::MakeStepper(const std::string& key, int direction, double iconSize)
{
    const bool up = direction > 0;
    UButton* button = context_.Button(key + (up ? ".up" : ".down"), up ? "Увеличить" : "Уменьшить",
        [this, direction] { Step(direction); }, up ? "chevron-up" : "chevron-down", "stepper", "numericHalf", 14);
    button->setParent(stepperPanel_);
    button->IconSize = iconSize;
    button->setFixedWidth(static_cast<int>(std::lround(StepperWidth)));
    return button;
}

// Sets the size and alignment, builds the parts on the first call and then applies the look.
// Called before the first show, its height limits are the ones captured as the owner's.
void UField::Numeric(UField& field, NumberSteps steps, bool form)
{
    const int height = form ? 30 : 28;
    field.setMinimumHeight(height);
    field.setMaximumHeight(height);
    field.setFixedWidth(form ? 96 : 112);
    field.StepperWidth = form ? 24 : 22;
    field.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A later call reuses the parts made by the first.
    if (!field.stepperPanel_) {
        // Refers into the steps, so it may be used only before they are moved into the field
        // below.
        const std::string& key = steps.Step.Key;
        field.stepperPanel_ = new QWidget(&field);
        field.stepUp_ = field.MakeStepper(key, +1, form ? 11 : 9);
        field.stepDown_ = field.MakeStepper(key, -1, form ? 11 : 9);
        field.stepperDivider_ = new UPanel(field.context_,
            UiContext::Describe(field.Descriptor().Id + ".stepper.divider", "Разделитель регулятора", "separator",
                "numericDivider", std::nullopt, false, true, false),
            new QWidget, {}, &field);
    }
    // Arrange takes set steps to mean that the panel, buttons and divider exist, so this comes
    // after they are built.
    field.steps_ = std::move(steps);
    field.Apply(true);
}

void UField::Step(int direction)
{
    if (!steps_ || !isEnabled()) {
        return;
    }
    const std::optional<std::string> next = NumericStep::Next(text().toStdString(), direction, steps_->Step);
    if (!next) {
        return;
    }
    // Qt's setText moves the caret to the end, clears the line edit's undo history and emits
    // textChanged but not textEdited. AfterStep tells the owner of the step once the new text is
    // in place.
    setText(QString::fromStdString(*next));
    if (steps_->AfterStep) {
        steps_->AfterStep();
    }
}

}
