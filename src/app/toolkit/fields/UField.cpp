// The text field's look from the style engine: colours, font, heights and frame at every apply.
#include "toolkit/fields/UField.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "core/document/MediaRules.h"
#include "toolkit/colours/DesignTokens.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/fields/FieldImeGuard.h"
#include "toolkit/fields/FieldInputTrace.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Tamsel {
namespace {

// Gives a line edit a look that is resolved again at each Apply: palette first, then font and
// heights, then the frame, and last the placing of the parts around the text. The constructor sets
// built-in values and applies once; later show, focus and enabled events, a changed invalid state
// and the style binding apply again. Heights wait for the first show, when the limits set by the
// owner are captured. The order inside Apply matters, since the heights use the font size and the
// placing uses the frame's thickness.
constexpr int BuiltInMinimumHeight = 32;
constexpr int BuiltInFontSize = 13;

}

UField::UField(UiContext& context, UiDescriptor descriptor, const QString& text, QWidget* parent)
    : QLineEdit(parent)
    , context_(context)
    , binding_(context.Styles(), this, std::move(descriptor), UiBinding::ApplyCallback([this](bool metrics) {
        Apply(metrics);
    }))
{
    setAccessibleName(QString::fromStdString(Descriptor().Name));
    setText(text);
    QFont initial = font();
    initial.setPixelSize(BuiltInFontSize);
    setFont(initial);
    // The first show compares against this value to tell whether the owner set a minimum of its
    // own, so an owner's 32 counts as the built-in one.
    setMinimumHeight(BuiltInMinimumHeight);
    // The frame is drawn here; Qt's own frame and focus ring stay off.
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);

    imeGuard_ = new FieldImeGuard(*this);
    imeGuard_->OnPreedit([this](const QString& preedit) {
        // The trace may be made long after the constructor, so it is looked up at each pre-edit.
        if (trace_) {
            trace_->Event("preedit-cursor", preedit);
        }
    });

    placeholderLabel_ = new UZiver(context,
        UiContext::Describe(Descriptor().Id + ".placeholder", "Подсказка ввода", "caption", "secondary", std::nullopt),
        QString(), this);
    placeholderLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(this, &QLineEdit::textChanged, this, [this] { SyncPlaceholder(); });
    // The text was set before the signal was connected, so the label needs this first update.
    SyncPlaceholder();

    // The heights are not captured yet, so this sets the colours, font and frame but leaves the
    // height limits to the owner.
    Apply(true);
}

void UField::SetInvalid(bool invalid)
{
    if (invalid == invalid_) {
        return;
    }
    invalid_ = invalid;
    Apply(true);
}

void UField::SetPlaceholder(const QString& text)
{
    placeholder_ = text;
    SyncPlaceholder();
}

bool UField::ImeActive() const noexcept { return imeGuard_->Active(); }

std::string UField::FieldState() const
{
    if (!isEnabled()) {
        return "disabled";
    }
    return hasFocus() ? "focus" : "normal";
}

void UField::Apply(bool metrics)
{
    const InterfaceStyles& styles = binding_.Styles();
    const UiDescriptor& d = Descriptor();
    const std::string state = FieldState();

    QBrush text;
    if (DocumentElement) {
        text = QColor::fromRgba(Orvane::Rendering::MediaRules::Color(*DocumentElement, "foreground", 0xFF000000));
    } else {
        text = UiDefaults::Brush(styles.Resolve(d, "text", state, "color").first);
    }
    // The caret is drawn in the text's colour.
    QPalette colours = palette();
    colours.setBrush(QPalette::Text, text);
    // Resolved for the focus state whatever the field's state is, so the selection colour does not
    // change when focus leaves.
    colours.setBrush(QPalette::Highlight, UiDefaults::Brush(styles.Resolve(d, "focus", "focus", "color").first));
    colours.setBrush(QPalette::HighlightedText, Qt::white);
    // Qt paints the line edit after the frame, and an opaque base would cover the backing.
    colours.setBrush(QPalette::Base, Qt::transparent);
    setPalette(colours);

    if (metrics && !DocumentElement) {
        ApplyFont();
        // Before the first show the owner may still be setting its limits, and ApplyHeights would
        // overwrite them.
        if (heightsCaptured_) {
            ApplyHeights();
        }
    }
    // The outline has the same thickness on every edge, so its left one stands for all when the
    // frame is joined. Contained wins when JoinedRight is set too.
    outline_ = ResolveOutline();
    const FrameJoin join = Contained ? FrameJoin::Contained : JoinedRight ? FrameJoin::JoinedRight : FrameJoin::Alone;
    frame_ = FieldFrame::Joined(outline_.Background, outline_.Border, outline_.Thickness.left(), join);
    // Focus or the error state can change the frame's thickness, which moves the text margins and
    // the parts.
    Arrange();
    update();
}

void UField::ApplyFont()
{
    const InterfaceStyles& styles = binding_.Styles();
    const UiDescriptor& d = Descriptor();
    const auto font = [&](const std::string& property) { return styles.Resolve(d, "font", "normal", property).first; };
    const auto number = [&](const std::string& property) {
        const std::optional<double> value = font(property).Number();
        if (!value) {
            throw std::logic_error("font." + property + " of " + d.Id + " is not a number");
        }
        return *value;
    };
    // Qt's weights are the same 100-900 scale; held inside it so a stray number stays a valid font.
    const auto weight = static_cast<QFont::Weight>(std::clamp(static_cast<int>(std::lround(number("weight"))), 1, 1000));
    const bool italic = font("italic").Flag() == true;
    const QFont::Style style = italic ? QFont::StyleItalic : QFont::StyleNormal;

    QFont chosen(UiDefaults::Family(font("family").Text().value_or("System"), weight, style));
    // Resolved even for NumericFont, so a size that is no number throws there as well. The value
    // is kept unrounded for ApplyHeights, which then works from 12 for a numeric font.
    fontSize_ = number("size");
    if (NumericFont) {
        chosen.setFamilies({"Menlo", "Consolas", "monospace"});
        chosen.setStyleHint(QFont::Monospace);
        fontSize_ = 12;
    }
    // Qt accepts only pixel sizes above zero.
    chosen.setPixelSize(std::max(1, static_cast<int>(std::lround(fontSize_))));
    chosen.setWeight(weight);
    chosen.setItalic(italic);
    setFont(chosen);
}

bool UField::Compact() const
{
    const auto& density = binding_.Styles().WindowDensity();
    const auto found = density.find(Descriptor().Window);
    // A window without an entry is not compact.
    return found != density.end() && found->second != 0;
}

// Works out the minimum from the larger of the text's need and a lower bound, then a maximum that
// is never below it. It overwrites the widget's limits, so it must read the owner's wishes from
// the captured values and not from the widget.
void UField::ApplyHeights()
{
    const UiDescriptor& d = Descriptor();
    const bool compact = Compact();
    double lower = 0;
    if (!std::isnan(HeightOverride)) {
        lower = HeightOverride;
    } else if (d.Role == "numericField") {
        // The conditions group before the choice: 28 if one of them holds, else 24.
        lower = compact || UiDefaults::DesignNumberField(d.Id) || steps_ ? 28 : 24;
    } else {
        // An owner's minimum can raise the bound but not lower it: 40 stays 40 even in a compact
        // window, while 0 gives 28 there and 32 elsewhere.
        lower = std::max(compact ? 28.0 : 32.0, capturedMinimum_);
    }
    // A 13 pixel font needs 21.9, so 22, and a bound of 32 decides. A 24 pixel font needs 36.2, so
    // 37, and outgrows that bound.
    const double textBound = std::ceil(fontSize_ * 1.3 + 5);
    const int minimum = static_cast<int>(std::ceil(std::max(textBound, lower)));
    setMinimumHeight(minimum);
    if (std::isnan(capturedHeight_)) {
        setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        // A numericField captured at 30, with steps and a 13 pixel font, gets minimum 28 and
        // maximum 30, or 28 for both when compact.
        setMaximumHeight(std::max(minimum, static_cast<int>(std::ceil(compact ? 28 : capturedHeight_))));
    }
    updateGeometry();
}

// Later rules override earlier ones: the style engine's values, then the token look, then the
// document element, then the error state. The error comes last so that even a field without a
// frame shows it with a border of 1.
FieldFrame UField::ResolveOutline() const
{
    const InterfaceStyles& styles = binding_.Styles();
    const UiDescriptor& d = Descriptor();
    const std::string state = FieldState();
    const auto value = [&](const char* part, const char* property) { return styles.Resolve(d, part, state, property).first; };
    const auto token = [&](const char* name) {
        // A theme with any name but "Dark" takes the light tokens.
        return UiDefaults::Brush(PaintValue::Color(DesignTokens::Rgba(name, styles.Theme() == "Dark" ? "Dark" : "Light", 1)));
    };

    const bool focused = hasFocus();
    QBrush background = DocumentElement || value("backing", "visible").Flag() == false
        ? QBrush(Qt::transparent)
        : UiDefaults::Brush(value("backing", "color"));
    QBrush border = UiDefaults::Brush(focused ? value("focus", "color") : value("border", "color"));
    double thickness = focused || value("border", "visible").Flag() == true ? 1 : 0;
    if (TokenLook) {
        background = token("Field");
        // A focused field keeps the style engine's focus colour round the token backing.
        if (!focused) {
            border = token("FieldLine");
        }
        thickness = 1;
    }
    if (DocumentElement) {
        thickness = 0;
    }
    if (invalid_) {
        border = token("ErrorIcon");
        thickness = 1;
    }
    return FieldFrame::Joined(background, border, thickness, FrameJoin::Alone);
}

void UField::TraceInputForCheck(UField& field)
{
    // A second call keeps the existing trace, so its count goes on.
    if (!field.trace_) {
        field.trace_ = new FieldInputTrace(
            field.context_, field, field.Descriptor().Id, [&field] { return field.ImeActive(); });
    }
}

int UField::TraceCount() const noexcept { return trace_ ? trace_->Count() : 0; }

QSize UField::sizeHint() const
{
    const QSize hint = QLineEdit::sizeHint();
    // A limited maximum is the wanted height: limits of 28 and 30 give a hint of 30. Without one,
    // the hint is Qt's height, raised to the minimum if needed.
    const int height = maximumHeight() < QWIDGETSIZE_MAX ? maximumHeight() : std::max(hint.height(), minimumHeight());
    return {hint.width(), height};
}

QSize UField::minimumSizeHint() const { return {QLineEdit::minimumSizeHint().width(), minimumHeight()}; }

bool UField::event(QEvent* event)
{
    const bool handled = QLineEdit::event(event);
    switch (event->type()) {
    case QEvent::Show:
        // Apply can throw on a style value that is not a number, and Qt does not support
        // exceptions leaving an event handler, so the work runs through the fence.
        ExceptionFence::Run(context_, this, [this] {
            if (!heightsCaptured_) {
                // Captured once only, because ApplyHeights changes these same limits and a second
                // capture would take its results for the owner's. The flag is set before Apply so
                // that this very call already sets the heights.
                heightsCaptured_ = true;
                // The built-in minimum is the family's, not the owner's: it must not hold a compact window at 32.
                capturedMinimum_ = minimumHeight() == BuiltInMinimumHeight ? 0 : minimumHeight();
                capturedHeight_ = maximumHeight() < QWIDGETSIZE_MAX ? maximumHeight() : Unset;
            }
            Apply(true);
        });
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::EnabledChange:
        ExceptionFence::Run(context_, this, [this] { Apply(true); });
        break;
    default:
        break;
    }
    return handled;
}

void UField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    Arrange();
}

void UField::paintEvent(QPaintEvent* event)
{
    {
        // This painter must end before the base class opens its own on the same widget, hence the
        // inner scope. The frame goes first so that the text lies over it.
        QPainter painter(this);
        frame_.Paint(painter, rect());
    }
    QLineEdit::paintEvent(event);
}

}
