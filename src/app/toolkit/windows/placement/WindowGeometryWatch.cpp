// Following one window whose geometry is kept.
#include "toolkit/windows/placement/WindowGeometryWatch.h"

#include "appearance/styles/InterfaceStyles.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/ScopedFlag.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/context/UiMeasurement.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/windows/placement/WindowGeometryStore.h"
#include "toolkit/windows/placement/WindowPlacementValue.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// Restarted by each counted move or resize: resizes at 0, 100 and 200 ms give one write, at 450
// ms.
constexpr auto SaveDelay = std::chrono::milliseconds(250);
// The same limits as MinWidth and MinHeight in WindowPlacementValue.cpp. The two pairs must change
// together: a lower value here would let Save write a size that Validate refuses.
constexpr int CapturedWidth = 128;
constexpr int CapturedHeight = 96;
// A fitted size closer than this to the client size is the same size.
constexpr double SameSize = 0.5;

struct GeometryErrorRecord {
    std::string kind;
    std::string id;
    std::string message;
};

// Qt sizes are whole units: rounding down keeps a fitted window inside its work area.
int WholeUnits(double units) { return static_cast<int>(std::floor(units + 1e-9)); }

}

// The watch reads the screens, the file and the dispatcher through store_, and its destructor
// unsubscribes there too, so the store must still exist when the watch ends.
WindowGeometryWatch::WindowGeometryWatch(WindowGeometryStore& store, QWidget& window, std::string windowId)
    : QObject(&window)
    , store_(store)
    , window_(window)
    , windowId_(std::move(windowId))
{
    window_.installEventFilter(this);
    WatchScreens();
}

WindowGeometryWatch::~WindowGeometryWatch() { UnwatchScreens(); }

// Without a waiting timer nothing is written, so a window that did not change leaves the file
// alone.
void WindowGeometryWatch::SavePending()
{
    if (pendingSave_.Pending()) {
        Save();
    }
}

// Only observes: it returns false on each path, so the window still handles its events. Close
// saves at once while the window is still whole, but only the Hide that follows ends the watching.
// A Hide without a Close keeps it going.
bool WindowGeometryWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &window_) {
        return false;
    }
    ExceptionFence::Run(store_.context_, &window_, [this, event] {
        switch (event->type()) {
        case QEvent::Show:
            Opened();
            break;
        case QEvent::Resize:
            Schedule();
            break;
        case QEvent::Move:
            Moved();
            break;
        case QEvent::Close:
            closing_ = true;
            Save();
            break;
        case QEvent::Hide:
            if (closing_) {
                Closed();
            }
            break;
        default:
            break;
        }
    });
    return false;
}

// The fit is posted rather than done inside the Show event. openPosted_ keeps a second Show from
// posting it twice, and a window that was merely hidden, not closed, is not restored again.
void WindowGeometryWatch::Opened()
{
    if (openPosted_ || (opened_ && !closed_)) {
        return;
    }
    // A Qt window can be shown again after it closed: it is followed anew.
    openPosted_ = true;
    closing_ = false;
    closed_ = false;
    opened_ = false;
    WatchScreens();
    UiContext& context = store_.context_;
    // The watch dies with its window, possibly before the task runs, hence the QPointer. The order
    // inside matters: Fit applies the saved size first, then opened_ is set, because Capture and
    // Schedule do nothing until Following() is true.
    context.Styles().Dispatcher().Post(
        UiPriority::Normal, context, &window_, [watch = QPointer<WindowGeometryWatch>(this)] {
            if (!watch) {
                return;
            }
            watch->openPosted_ = false;
            if (watch->closed_) {
                return;
            }
            watch->Fit(true);
            watch->opened_ = true;
            watch->Capture();
            watch->Schedule();
            // A file that could not be loaded is told once, at the first window that opens.
            watch->Warning(std::nullopt);
        });
}

// A move within one screen only schedules a save. When the bounds of the screen differ from the
// remembered ones, the window is first fitted to the new screen at its present size.
void WindowGeometryWatch::Moved()
{
    if (!Following()) {
        return;
    }
    const auto screen = store_.screens_->ScreenOf(window_);
    if (screen && screenBounds_ != screen->Bounds) {
        Fit(false);
        // Fit returns early for a maximized window without noting the screen. Setting the bounds
        // here keeps each later move on that screen from fitting again.
        screenBounds_ = screen->Bounds;
    }
    Schedule();
}

void WindowGeometryWatch::ScreensChanged()
{
    if (!opened_ || closed_) {
        return;
    }
    Fit(false);
    Schedule();
}

// Close has already saved, so the waiting timer is dropped. Opened subscribes to the screens again
// if the window is shown once more.
void WindowGeometryWatch::Closed()
{
    closed_ = true;
    closing_ = false;
    pendingSave_.Cancel();
    UnwatchScreens();
}

bool WindowGeometryWatch::Normal() const
{
    return !(window_.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

// Takes the placement only in the normal state. A window that is maximized and then closed
// therefore saves its last normal size, still held in captured_, and not the size of the screen.
void WindowGeometryWatch::Capture()
{
    if (!Following() || !Normal() || window_.width() < CapturedWidth || window_.height() < CapturedHeight) {
        return;
    }
    const QPoint position = store_.screens_->Position(window_);
    captured_ = WindowPlacement {.Width = static_cast<double>(window_.width()),
        .Height = static_cast<double>(window_.height()),
        .X = position.x(),
        .Y = position.y()};
    if (const auto screen = store_.screens_->ScreenOf(window_)) {
        scaling_ = screen->Scaling;
    }
}

// Captures at once and writes later, so the placement is known even if the window is maximized
// before the timer fires.
void WindowGeometryWatch::Schedule()
{
    if (!Following()) {
        return;
    }
    Capture();
    UiContext& context = store_.context_;
    pendingSave_ = context.Styles().Dispatcher().After(
        SaveDelay, UiPriority::Normal, context, &window_, [this] { Save(); });
}

// Capture may decline, and then the last placement taken is written. With none taken, or after a
// load error, the file stays untouched.
void WindowGeometryWatch::Save()
{
    pendingSave_.Cancel();
    Capture();
    PrivateValueFile& file = store_.file_;
    if (!captured_ || file.LoadError()) {
        return;
    }
    // Starts from the whole current content, so the entries of other windows survive. The first
    // save ever builds an empty root of version 1.
    Json root = file.Current().value_or(Json {{"version", 1}, {"windows", Json::object()}});
    root["windows"][windowId_] = Json {{"width", captured_->Width}, {"height", captured_->Height},
        {"x", captured_->X}, {"y", captured_->Y}, {"scaling", scaling_}};
    // A failed write ends as a warning and does not leave Save.
    try {
        file.Save(root);
    } catch (const std::exception& failure) {
        Warning(std::string(failure.what()));
    }
}

// With savedSize the width and height come from the file, capped by the store; otherwise from the
// window as it is. The position is the window's present one in both cases: the stored x and y are
// not read here.
void WindowGeometryWatch::Fit(bool savedSize)
{
    if (closed_ || !window_.isVisible() || !Normal()) {
        return;
    }
    // While this holds, Following() is false, so the resize and move made below neither schedule a
    // save nor call Fit again.
    const Orvane::Core::ScopedFlag fitting(fitting_);
    const QSize client = window_.size();
    WindowPlacement start {.Width = static_cast<double>(client.width()),
        .Height = static_cast<double>(client.height()),
        .X = 0,
        .Y = 0};
    const QPoint position = store_.screens_->Position(window_);
    start.X = position.x();
    start.Y = position.y();
    if (const auto saved = savedSize ? store_.Saved(windowId_) : std::nullopt) {
        start.Width = WindowGeometryStore::Cap(windowId_, ValueRules::N(*saved, "width"), true);
        start.Height = WindowGeometryStore::Cap(windowId_, ValueRules::N(*saved, "height"), false);
    }
    const auto screen = store_.screens_->ScreenOf(window_);
    if (!screen) {
        return;
    }
    // What the frame adds around the client area: an outer size of 816 by 639 around 800 by 600
    // gives 16 by 39.
    const QSize outer = window_.frameGeometry().size();
    const QSizeF frameExtra(std::max(0, outer.width() - client.width()), std::max(0, outer.height() - client.height()));
    // The window's own minimum holds over a stored size: one saved on a smaller screen or at a
    // larger scaling comes back no smaller than the window may be. Fit lowers it to the work area.
    const QSizeF minimum(window_.minimumWidth(), window_.minimumHeight());
    const WindowPlacement fitted =
        WindowPlacementValue::Fit(start, screen->WorkArea, screen->Scaling, minimum, frameExtra);

    // A fitted width of 800.4 for a client of 800 is no resize, which avoids needless changes from
    // fractions.
    const bool resized = std::abs(fitted.Width - client.width()) > SameSize
        || std::abs(fitted.Height - client.height()) > SameSize;
    if (resized || QPoint(fitted.X, fitted.Y) != position) {
        store_.context_.Styles().EndPicker("window-screen-fit");
        const QSize size(WholeUnits(fitted.Width), WholeUnits(fitted.Height));
        // Qt does not resize a widget below its minimum, so the minimum comes down first: 1200
        // becomes 1000 when only 1000 fit.
        window_.setMinimumSize(window_.minimumSize().boundedTo(size));
        window_.resize(size);
        store_.screens_->Move(window_, QPoint(fitted.X, fitted.Y));
    }
    screenBounds_ = screen->Bounds;
    // A window too small to capture keeps what was stored: the file would refuse its size.
    if (fitted.Width >= CapturedWidth && fitted.Height >= CapturedHeight) {
        captured_ = fitted;
        scaling_ = screen->Scaling;
    }
}

// Without a failure text it reports the load error, if there is one. A record is written each
// time, the dialog shown once per store. An invisible window leaves warned_ unset, so a later one
// can still tell the user.
void WindowGeometryWatch::Warning(const std::optional<std::string>& failure)
{
    const std::optional<std::string> message = failure ? failure : store_.file_.LoadError();
    if (!message) {
        return;
    }
    UiMeasurement::Write(GeometryErrorRecord {.kind = "window-geometry-error", .id = windowId_, .message = *message});
    if (store_.warned_ || !window_.isVisible()) {
        return;
    }
    store_.warned_ = true;
    UiContext& context = store_.context_;
    const std::string text = "Положение окон не сохранено.\n" + *message;
    context.Styles().Dispatcher().Post(
        UiPriority::Normal, context, &window_, [&context, window = QPointer<QWidget>(&window_), text] {
            if (window && window->isVisible()) {
                ExceptionFence::Guard(context, window, Dialogs::Message(context, window, text, std::nullopt, "Понятно"));
            }
        });
}

// Called by the constructor and again by Opened; the token keeps the second call from subscribing
// twice.
void WindowGeometryWatch::WatchScreens()
{
    if (!screensToken_) {
        screensToken_ = store_.screens_->Changed.Subscribe([this] {
            ExceptionFence::Run(store_.context_, &window_, [this] { ScreensChanged(); });
        });
    }
}

// Clearing the token lets both Closed and the destructor call this.
void WindowGeometryWatch::UnwatchScreens() noexcept
{
    if (screensToken_) {
        store_.screens_->Changed.Unsubscribe(*screensToken_);
        screensToken_.reset();
    }
}

}
