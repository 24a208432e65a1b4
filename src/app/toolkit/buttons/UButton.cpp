// The self-drawn button's state: its members and setters, paint state, focus, pointer, keyboard
// activation, the working state and the caption's tooltip.
#include "toolkit/buttons/UButton.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/buttons/ButtonCaption.h"
#include "toolkit/buttons/ButtonPainter.h"
#include "toolkit/buttons/UButtonAutomationPeer.h"
#include "toolkit/controls/UZiver.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace Tamsel {

namespace {

// 25 repaints a second while working.
constexpr std::chrono::milliseconds WorkingTick {40};

bool ButtonOneOf(const std::string& value, std::initializer_list<const char*> options)
{
    return std::any_of(options.begin(), options.end(), [&value](const char* option) { return value == option; });
}

// Throws rather than falling back to a default, so callers that Qt enters directly, such as the
// size hint and the paint, run behind an ExceptionFence.
double ResolvedNumber(const PaintValue& value, const char* property)
{
    if (!value.Number()) {
        throw std::logic_error(std::string("button font ") + property + " is not a number");
    }
    return *value.Number();
}

}

// The binding is the last member declared, so it is built after and destroyed before everything
// Apply touches. Its callback captures this and must not outlive those members.
UButton::UButton(UiContext& context, UiDescriptor descriptor, const QString& text,
    const std::optional<std::string>& icon, QWidget* parent)
    : QAbstractButton(parent)
    , context_(context)
    , styles_(context.Styles())
    , ziver_(text)
    , icon_(icon)
    , binding_(context.Styles(), this, std::move(descriptor),
          UiBinding::ApplyCallback([this](bool metrics) { Apply(metrics); }))
{
    UButtonAutomationPeer::Install();
    setObjectName(QString::fromStdString(Descriptor().Id));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    SetHeight(32);
    setAccessibleName(text);
    // Press and release go through Repaint rather than update alone, because the captions and
    // accessories inside a row follow its paint state too.
    connect(this, &QAbstractButton::pressed, this, [this] { Repaint(); });
    connect(this, &QAbstractButton::released, this, [this] { Repaint(); });
}

UButton::~UButton() = default;

void UButton::SetZiver(const QString& text)
{
    if (text == ziver_) {
        return;
    }
    ziver_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
    SyncTip();
}

// Only gaining or losing an icon changes the size hint; swapping one icon for another needs a
// repaint but no new layout.
void UButton::SetIcon(const std::optional<std::string>& icon)
{
    if (icon == icon_) {
        return;
    }
    const bool hadIcon = icon_.has_value();
    icon_ = icon;
    if (hadIcon != icon_.has_value()) {
        updateGeometry();
    }
    update();
}

// The peer is told after the member has changed and gets the old pair of states, so it can compare
// that with what the button now reports. SetMixed does the same with its own old value.
void UButton::SetSelected(bool selected)
{
    if (selected == selected_) {
        return;
    }
    const bool old = selected_;
    selected_ = selected;
    if (peerMade_) {
        UButtonAutomationPeer::Notify(*this, old, mixed_);
    }
    update();
    SyncRowCaptions();
}

void UButton::SetMixed(bool mixed)
{
    if (mixed == mixed_) {
        return;
    }
    const bool old = mixed_;
    mixed_ = mixed;
    if (peerMade_) {
        UButtonAutomationPeer::Notify(*this, selected_, old);
    }
    update();
}

// Widens only a button that shows a caption without an icon and already has a width. With a
// caption 60 wide and a height of 32, the working width is 112: a button 90 wide grows to 112, one
// 120 wide stays as it is.
void UButton::SetWorking(bool working)
{
    if (working == working_) {
        return;
    }
    if (working) {
        const double widthNeeded = WorkingWidth();
        if (CaptionWorking() && width() > 0 && width() < widthNeeded) {
            // Has to be read before setFixedWidth, which would make the widened width look like
            // the explicit one. An empty value records that the width was free, and then the
            // bounds width serves for the way back.
            savedWidth_ = ExplicitWidth();
            savedBoundsWidth_ = width();
            widthWidened_ = true;
            setFixedWidth(static_cast<int>(widthNeeded));
        }
        working_ = true;
        ScheduleWorkingTick();
    } else {
        workingTick_.Cancel();
        working_ = false;
        if (widthWidened_) {
            if (savedWidth_) {
                setFixedWidth(*savedWidth_);
            } else {
                // The button had no fixed width, so the limits are opened again and a layout can
                // choose the width.
                setMinimumWidth(0);
                setMaximumWidth(QWIDGETSIZE_MAX);
                // Outside a layout nobody else would give the width back.
                if (!parentWidget() || !parentWidget()->layout()) {
                    resize(savedBoundsWidth_, height());
                }
            }
            widthWidened_ = false;
            savedWidth_.reset();
        }
    }
    update();
}

// Each tick repaints and arms the next, so the chain runs until SetWorking(false) cancels the
// pending timer. The ticks go on while WorkingShown is false, so the indicator comes back without
// a further call.
void UButton::ScheduleWorkingTick()
{
    workingTick_ = styles_.Dispatcher().After(WorkingTick, UiPriority::Render, context_, this, [this] {
        update();
        ScheduleWorkingTick();
    });
}

bool UButton::WorkingShown() const
{
    if (!working_ || context_.NativeDialogDepth() > 0) {
        return false;
    }
    const QWidget* top = window();
    // A button that is itself the top-level window is not tested for activity; PaintState makes
    // the same exception.
    if (top != this && !top->isActiveWindow()) {
        return false;
    }
    // The button's context menu or flyout: a popup window it owns.
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() && child->windowType() == Qt::Popup && child->isVisible()) {
            return false;
        }
    }
    return true;
}

// The order is the precedence: disabled wins over selection, and selection wins over pressed and
// hover. A selected button therefore shows no pressed state, and in an inactive window it loses
// its hover state as well.
std::string UButton::PaintState() const
{
    if (!isEnabled()) {
        return "disabled";
    }
    if (!selected_) {
        return isDown() ? "pressed" : pointerOver_ ? "hover" : "normal";
    }
    const UiDescriptor& d = Descriptor();
    const QWidget* top = window();
    // The tools and theme switches keep their selection colour: they show a choice, not a focus.
    if (top != this && !top->isActiveWindow() && !d.Id.starts_with("editor.tools.")
        && !d.Id.starts_with("appearance.toolbar.theme")) {
        return "inactive";
    }
    if (d.Family == "iconToggle" || d.Role == "dataLibraryRow") {
        return pointerOver_ ? "selectedHover" : "selected";
    }
    return "selected";
}

// Goes by family and ShowCaption, not by whether an icon is set. A hidden caption makes a button
// icon-only except in the row, tab and disclosure families, which keep being measured by their
// caption.
bool UButton::IsIconOnly() const
{
    const std::string& family = Descriptor().Family;
    return ButtonOneOf(family, {"icon", "iconToggle", "stepper"})
        || (!ShowCaption && !ButtonOneOf(family, {"row", "tab", "disclosure"}));
}

bool UButton::ShowsKeyboardFocus() const { return hasFocus() && !pointerFocus_; }

bool UButton::CaptionWorking() const { return ShowCaption && !icon_ && !ziver_.isEmpty(); }

// Half the height less 6, kept between 4 and 8: a height of 32 gives 8, 24 gives 6, and 18 gives 4
// instead of 3.
double UButton::WorkingRadius() const { return std::clamp(height() / 2.0 - 6, 4.0, 8.0); }

// The indicator's diameter and 10 of spacing are counted twice, once for each side of the caption.
// At height 32 that is (16 + 6 + 4) * 2 = 52 plus the caption's width.
double UButton::WorkingWidth() const { return std::ceil((2 * WorkingRadius() + 6 + 4) * 2 + Text().Width()); }

PaintValue UButton::Value(
    const std::string& part, const std::string& property, const std::optional<std::string>& state) const
{
    return styles_.Resolve(Descriptor(), part, state.value_or(PaintState()), property).first;
}

ButtonCaption UButton::Text() const
{
    // The font is one for every state; only the colour follows the paint state.
    const double size = ResolvedNumber(Value("font", "size", "normal"), "size");
    // The value is bounded while it is still a double, because converting one beyond the range of
    // int is undefined. A weight of 650.7 becomes 650, 0 becomes 1 and 5000 becomes 1000.
    const double weightValue = std::floor(ResolvedNumber(Value("font", "weight", "normal"), "weight"));
    const double whole = std::min(weightValue, static_cast<double>(INT_MAX));
    // Qt's weights run 1 to 1000 on the same scale.
    const auto weight = static_cast<QFont::Weight>(std::clamp(static_cast<int>(std::max(whole, 1.0)), 1, 1000));
    const bool italic = Value("font", "italic", "normal").Flag().value_or(false);
    const QFont::Style style = italic ? QFont::StyleItalic : QFont::StyleNormal;
    const std::string family = Value("font", "family", "normal").Text().value_or("System");

    QFont font(UiDefaults::Family(family, weight, style));
    // Qt takes only pixel sizes above zero, so a size that rounds to 0 becomes 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setWeight(weight);
    font.setItalic(italic);
    font.setStretch(QFont::Unstretched);
    return ButtonCaption(ziver_, font, UiDefaults::Brush(Value("text", "color")).color());
}

// Does nothing to the height until the first show has captured BaseHeight. After that a height set
// by the density manager wins; otherwise it is worked out from BaseHeight, the window's density
// and the large-hit setting. Both ways a caption button keeps at least its caption's height plus
// 8.
void UButton::SizeText()
{
    const UiDescriptor& d = Descriptor();
    const auto& density = context_.Density;
    const bool managed = !std::isnan(DensityHeight);
    // Icon-only buttons skip the caption's measure: they take the managed height, else 44 with a
    // tool caption, else BaseHeight.
    if (icon_ && IsIconOnly()) {
        if (densityCaptured_) {
            setMinimumHeight(0);
            SetHeight(managed ? DensityHeight : ToolCaption ? 44 : BaseHeight);
        }
        return;
    }
    if (d.Role == "symbolCard" || !densityCaptured_ || !d.Part("font")) {
        return;
    }
    if (managed) {
        setMinimumHeight(0);
        SetHeight(std::max(Text().Height() + 8, DensityHeight));
        return;
    }
    double c = BaseHeight;
    const auto entry = styles_.WindowDensity().find(d.Window);
    const bool compact = entry != styles_.WindowDensity().end() && entry->second != 0;
    // The layer list's rows and header and the barcode reset keep their full height.
    const bool keepsHeight = ButtonOneOf(d.Id, {"editor.left.layers.header", "editor.barcode.reset"})
        || (d.Id.starts_with("editor.layers.") && d.Family == "row");
    // In a compact window a BaseHeight of 40 gives 36, and one from 28 to 36 gives 32. Below 28 it
    // is left alone. Large hits are applied afterwards, so they lift the 36 back to 40.
    if (compact && !keepsHeight && BaseHeight >= 28) {
        c = std::max(32.0, BaseHeight - 4);
    }
    if (density.LargeHits && density.LargeHits()) {
        c = std::max(40.0, c);
    }
    setMinimumHeight(0);
    SetHeight(std::max(Text().Height() + 8, c));
}

void UButton::SetHeight(double height) { setFixedHeight(static_cast<int>(std::ceil(height))); }

// Searches the whole subtree, not just direct children, and passes false because a change of state
// alters the look but not the metrics. Buttons outside the row and tab families return at once,
// which keeps the call cheap in Repaint.
void UButton::SyncRowCaptions()
{
    if (!ButtonOneOf(Descriptor().Family, {"row", "tab"})) {
        return;
    }
    const auto descendants = findChildren<QWidget*>();
    for (QWidget* widget : descendants) {
        if (auto* caption = dynamic_cast<UZiver*>(widget);
            caption && caption->Binding().Descriptor().Family == "rowCaption") {
            caption->Binding().Apply(false);
        }
    }
    for (QWidget* widget : descendants) {
        if (auto* button = dynamic_cast<UButton*>(widget); button && button->Descriptor().Role == "rowAccessory") {
            button->Binding().Apply(false);
        }
    }
}

void UButton::SyncTip()
{
    if (!ziver_.isEmpty() && (captionCut_ || IsIconOnly())) {
        tip_.Sync(*this, ziver_);
    } else {
        tip_.Sync(*this, std::nullopt);
    }
}

// Returning on an unchanged value keeps repeated paints from posting each time. SyncTip reads
// captionCut_ when it runs, so if several posts are queued the latest value decides.
void UButton::NoteCaptionCut(bool cut)
{
    if (cut == captionCut_) {
        return;
    }
    captionCut_ = cut;
    styles_.Dispatcher().Post(UiPriority::Normal, context_, this, [this] { SyncTip(); });
}

void UButton::Apply(bool metrics)
{
    if (metrics) {
        SizeText();
    }
    Repaint();
}

void UButton::Repaint()
{
    update();
    SyncRowCaptions();
}

// setFixedWidth makes the minimum and maximum equal, and that equality is the only sign of a fixed
// width; equal limits set in any other way count as one too.
std::optional<int> UButton::ExplicitWidth() const
{
    return minimumWidth() == maximumWidth() ? std::optional<int>(minimumWidth()) : std::nullopt;
}

QSize UButton::sizeHint() const
{
    // Layouts ask from inside Qt, which must never see the font's programming fault.
    QSize size(32, height());
    // If measuring fails, the hint stays at 32 by the current height.
    ExceptionFence::Run(context_, const_cast<UButton*>(this), [this, &size] { size = MeasuredSize(); });
    return size;
}

// A fixed width wins, then 32 for icon-only, then padding plus caption plus 24 for an icon. With
// default paddings and a caption 60 wide, a plain button asks for 84, a dropdown for 100 and a
// check box for 92; a dropdown without a centred caption takes precedence over CheckBox.
QSize UButton::MeasuredSize() const
{
    const double padding = Dropdown && !CenterCaption ? PadX + 28
        : CheckBox                                    ? CheckTextX + std::min(8.0, SidePad)
                                                      : 2 * SidePad;
    int width = 0;
    if (const auto explicitWidth = ExplicitWidth()) {
        width = *explicitWidth;
    } else if (IsIconOnly()) {
        width = 32;
    } else {
        const double content = padding + NaturalCaptionWidth() + (icon_ ? 24 : 0);
        width = std::max(minimumWidth(), static_cast<int>(std::ceil(content)));
    }
    return {width, height()};
}

// Text() still resolves the font on each call, so a style change is noticed here without any
// invalidation. The colour is left out of the comparison because it does not affect the width.
double UButton::NaturalCaptionWidth() const
{
    const ButtonCaption caption = Text();
    if (!measuredCaption_ || measuredCaption_->Text != caption.Text() || measuredCaption_->Font != caption.Font()) {
        measuredCaption_ = MeasuredCaption {caption.Text(), caption.Font(), caption.Width()};
    }
    return measuredCaption_->Width;
}

QSize UButton::minimumSizeHint() const
{
    // Narrower than its caption the button cuts the caption rather than refusing the width.
    const auto explicitWidth = ExplicitWidth();
    return {explicitWidth ? *explicitWidth : IsIconOnly() ? 32 : 0, height()};
}

bool UButton::hasHeightForWidth() const { return MultiLine && !IsIconOnly(); }

// A fixed width replaces the one offered. With PadX 12, a width of 200 leaves the caption 180, or
// 164 beside a dropdown chevron, and never less than 1. The result is the caption's wrapped height
// plus 10, but at least the minimum height, which is also the answer when measuring fails.
int UButton::heightForWidth(int width) const
{
    if (!hasHeightForWidth()) {
        return QAbstractButton::heightForWidth(width);
    }
    int measured = minimumHeight();
    ExceptionFence::Run(context_, const_cast<UButton*>(this), [this, width, &measured] {
        const int shown = ExplicitWidth().value_or(width);
        ButtonCaption caption = Text();
        caption.SetMaxWidth(std::max(1.0, shown - PadX - (Dropdown ? 24 : 8)));
        measured = std::max(minimumHeight(), static_cast<int>(std::ceil(caption.Height() + 10)));
    });
    return measured;
}

// Hover is recorded before the base class handles the event, while show, enabling and activation
// are dealt with after it.
bool UButton::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
        pointerOver_ = true;
        Repaint();
        break;
    case QEvent::Leave:
        pointerOver_ = false;
        Repaint();
        break;
    default:
        break;
    }
    const bool handled = QAbstractButton::event(event);
    switch (event->type()) {
    case QEvent::Show:
        ExceptionFence::Run(context_, this, [this] {
            SyncTip();
            // Captured once, before SizeText, which depends on it. On later shows height() may
            // already be a density-adjusted height, and taking it as the base would shift the
            // height again.
            if (!densityCaptured_) {
                const auto& original = context_.Density.OriginalHeight;
                BaseHeight = original ? original(*this) : height();
                densityCaptured_ = true;
            }
            SizeText();
            update();
        });
        break;
    case QEvent::EnabledChange:
        Repaint();
        break;
    // PaintState depends on whether the window is active, so a selected button has to be redrawn
    // here.
    case QEvent::ActivationChange:
        update();
        break;
    default:
        break;
    }
    return handled;
}

void UButton::paintEvent(QPaintEvent* /*event*/)
{
    // The painter lives inside the fence, so an exception ends it during unwinding, before control
    // returns to Qt.
    ExceptionFence::Run(context_, this, [this] {
        QPainter painter(this);
        ButtonPainter(*this, painter).Paint();
    });
}

void UButton::mousePressEvent(QMouseEvent* event)
{
    if (!ManualPointerCapture) {
        QAbstractButton::mousePressEvent(event);
    }
    // A click on a button that already has the focus from Tab brings no focus-in event, so the
    // ring is switched off here, even when the owner handles the press.
    pointerFocus_ = true;
    update();
}

void UButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!ManualPointerCapture) {
        QAbstractButton::mouseReleaseEvent(event);
    }
}

void UButton::keyPressEvent(QKeyEvent* event)
{
    // Enter on the keypad carries the keypad modifier, which must not count; with Ctrl, Shift or
    // Alt the key goes to the base class, which also handles Space.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        // A focused button takes its own Enter, as the click the pointer would give.
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void UButton::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
        pointerFocus_ = false;
        break;
    // Focus given back when the window or a popup returns is the focus it was: the ring stays as it was.
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        break;
    // Anything else, such as a mouse click or a plain setFocus() from code, hides the ring.
    default:
        pointerFocus_ = true;
        break;
    }
    Repaint();
}

// pointerFocus_ is left untouched, so that focus returning with the window or after a popup finds
// the ring's earlier state.
void UButton::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    Repaint();
}

}
