/*
 * Puts a bar with caption, buttons and divider across the top of a framed window and keeps it in
 * step with that window. Attach turns away windows that get no bar, MakeRoom enlarges the sizes
 * where needed, and the constructor builds the parts and reserves 33 units through the top
 * contents margin. After that the event filter drives the work: size and layout events lead to
 * Place, activation changes and the style engine's paint passes to Reapply. The style subscription
 * is a token shared by FollowStyles and DropPaintApplied, zero while there is none.
 */
#include "toolkit/windows/frame/WindowsTitleBar.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/windows/frame/CaptionButtonLook.h"
#include "toolkit/windows/frame/CaptionButtons.h"
#include "toolkit/windows/frame/WindowCaption.h"
#include "toolkit/windows/frame/WindowTitleBar.h"

#include <QEvent>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace Tamsel {
namespace {

constexpr const char* BarName = "tamselWindowsTitleBar";

// A frame the window manager draws in full: a plain window or dialog with its title.
bool HasSystemFrame(const QWidget& window)
{
    const Qt::WindowFlags flags = window.windowFlags();
    const Qt::WindowType type = window.windowType();
    if ((type != Qt::Window && type != Qt::Dialog) || flags.testFlag(Qt::FramelessWindowHint)) {
        return false;
    }
    // CustomizeWindowHint switches off Qt's default title hints, so such a window counts only when
    // it asks for a title itself.
    return !flags.testFlag(Qt::CustomizeWindowHint) || flags.testFlag(Qt::WindowTitleHint);
}

// The caller's sizes leave out the bar: the window grows by it.
void MakeRoom(QWidget& window, bool geometryStored)
{
    constexpr int added = WindowsTitleBar::AddedHeight;
    // A fixed height stays fixed with the bar.
    if (window.maximumHeight() < QWIDGETSIZE_MAX) {
        // Raised before the resize, which Qt would clamp to the old maximum. A window sized to and
        // fixed at 400, with nothing stored, ends with maximum, height and minimum all at 433.
        window.setMaximumHeight(std::min(QWIDGETSIZE_MAX, window.maximumHeight() + added));
    }
    // A stored height is taken as already including the bar, so only the limits grow then.
    if (!geometryStored && window.testAttribute(Qt::WA_Resized)) {
        window.resize(window.width(), window.height() + added);
    }
    if (window.minimumHeight() > 0) {
        window.setMinimumHeight(window.minimumHeight() + added);
    }
}

UiDescriptor BackdropDescriptor(const std::string& id)
{
    UiDescriptor descriptor
        = UiContext::Describe(id + ".title.backdrop", "Фон заголовка", "panel", "titleBackdrop", std::nullopt, false, true, false);
    descriptor.Parts = {PartContract::Backing("Фон заголовка", {"normal", "inactive"})};
    return descriptor;
}

}

void WindowsTitleBar::Initialize(QApplication& application) { CaptionButtonLook::Install(application); }

void WindowsTitleBar::Attach(
    UiContext& context, QWidget& window, const std::string& id, bool titleBar, const GeometrySaved& geometrySaved)
{
    // Tested before MakeRoom, so that a second call for the same window does not add the 33 again.
    if (id == "editor" || !HasSystemFrame(window) || Of(window)) {
        return;
    }
    if (!titleBar) {
        // An empty geometrySaved counts as nothing stored.
        MakeRoom(window, geometrySaved && geometrySaved(id));
    }
    // The window is the QObject parent and deletes the bar with itself.
    new WindowsTitleBar(context, window, id);
}

// Relies on the object name the constructor sets. Only direct children are searched, so the bar of
// a dialog parented to this window is not taken for its own.
WindowsTitleBar* WindowsTitleBar::Of(const QWidget& window)
{
    return window.findChild<WindowsTitleBar*>(QString::fromLatin1(BarName), Qt::FindDirectChildrenOnly);
}

WindowsTitleBar::WindowsTitleBar(UiContext& context, QWidget& window, const std::string& id)
    : QObject(&window)
    , context_(context)
    , stylesLifetime_(context.Styles().Lifetime())
    , window_(window)
{
    setObjectName(QString::fromLatin1(BarName));
    auto* inner = new QWidget;
    inner->setFixedHeight(Extra);
    auto* innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    caption_ = new WindowCaption(window);
    innerLayout->addWidget(caption_);
    bar_ = new UPanel(context, BackdropDescriptor(id), inner, QMargins(), &window);
    bar_->setFixedHeight(Extra);
    // Over the bar's right end, as the caption's margin expects.
    buttons_ = new CaptionButtons(window, bar_);
    area_ = &WindowTitleBar::Attach(context, window, *bar_, Extra);
    divider_ = DesignKit::Divider(context, false);
    divider_->setParent(&window);

    // The content's own layout keeps to the window's contents rectangle, which starts under the divider.
    QMargins margins = window.contentsMargins();
    // Added to the margin the window already has, so a top margin of 5 becomes 38.
    margins.setTop(margins.top() + AddedHeight);
    window.setContentsMargins(margins);

    FollowStyles();
    window.installEventFilter(this);
    buttons_->installEventFilter(this);
    Place();
    // Qt keeps children added to an already visible window hidden until they are shown explicitly.
    bar_->show();
    divider_->show();
}

WindowsTitleBar::~WindowsTitleBar() { DropPaintApplied(); }

// Safe to repeat, since positions come from the current window width alone: with buttons 120 wide
// in a window of 800 they start at 680. Raising again puts the bar back above content added since
// the last call.
void WindowsTitleBar::Place()
{
    const int width = window_.width();
    bar_->setGeometry(0, 0, width, Extra);
    divider_->setGeometry(0, Extra, width, 1);
    const int buttonsWidth = buttons_->sizeHint().width();
    buttons_->setGeometry(width - buttonsWidth, 0, buttonsWidth, Extra);
    bar_->raise();
    divider_->raise();
    buttons_->raise();
}

void WindowsTitleBar::Reapply() { bar_->Binding().Apply(false); }

void WindowsTitleBar::FollowStyles()
{
    // The constructor subscribes and the first Show calls this again; the token test keeps that
    // from subscribing twice.
    if (paintApplied_ == 0) {
        paintApplied_ = context_.Styles().PaintApplied.Subscribe([this] { Reapply(); });
    }
}

void WindowsTitleBar::DropPaintApplied()
{
    // The context's styles are touched only while their lifetime token is alive. Clearing the
    // token afterwards makes a further call, such as the destructor's after a close, do nothing.
    if (paintApplied_ != 0 && !stylesLifetime_.expired()) {
        context_.Styles().PaintApplied.Unsubscribe(paintApplied_);
    }
    paintApplied_ = 0;
}

bool WindowsTitleBar::eventFilter(QObject* watched, QEvent* event)
{
    // Buttons shown or hidden change the strip's width.
    if (watched == buttons_ && event->type() == QEvent::LayoutRequest) {
        Place();
    }
    if (watched != &window_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::LayoutRequest:
        Place();
        break;
    case QEvent::Show:
        // A window closed and shown again hears the style passes again.
        FollowStyles();
        Place();
        Reapply();
        break;
    case QEvent::ActivationChange:
        Reapply();
        break;
    case QEvent::Close:
        DropPaintApplied();
        break;
    default:
        break;
    }
    // The filter only observes: the window and the buttons still handle the event themselves.
    return false;
}

}
