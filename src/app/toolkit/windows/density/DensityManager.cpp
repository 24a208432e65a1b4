/*
 * Decides for each window that has an id whether its controls are compact, and gives them new
 * metrics when that level changes. Opening a watched window fits it to the screen and evaluates it
 * at once, while a resize only stamps the time and starts a timer, after which TryPending
 * evaluates the window once its size has rested. The level and the waiting check live in windows_,
 * and hiding a window clears them, so its next opening decides afresh. Set changes the policy for
 * all windows of the context. Install lends the context callbacks into this object, and the
 * destructor takes them back.
 */
#include "toolkit/windows/density/DensityManager.h"

#include "appearance/styles/InterfaceStyles.h"
#include "documents/paths/Paths.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/windows/placement/WindowPlacementValue.h"

#include <QEvent>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace Tamsel {

namespace {

// Room the title bar takes above a window's client height on the screen.
constexpr int TitleBarRoom = 36;

// Opening, size changes and closing of one attached window.
class WindowWatch final : public QObject {
public:
    // The window is the parent, so the watch and its callbacks go with it. The manager may also
    // delete the watch earlier, which ends the filtering.
    WindowWatch(QWidget& window, std::function<void()> opened, std::function<void()> resized,
        std::function<void()> closed)
        : QObject(&window)
        , opened_(std::move(opened))
        , resized_(std::move(resized))
        , closed_(std::move(closed))
    {
        window.installEventFilter(this);
    }

    // Runs the callback once per opening. A window restored from the minimised state shows again,
    // but open_ is still set then, so it is not fitted a second time.
    void Open()
    {
        if (!open_) {
            open_ = true;
            opened_();
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != parent()) {
            return false;
        }
        switch (event->type()) {
        case QEvent::Show:
            Open();
            break;
        case QEvent::Resize:
            resized_();
            break;
        case QEvent::Hide:
            // A minimised window is still open; a hidden one has closed.
            if (!event->spontaneous() && open_) {
                open_ = false;
                closed_();
            }
            break;
        default:
            break;
        }
        // The watch only observes; true would keep the event from the window itself.
        return false;
    }

private:
    std::function<void()> opened_;
    std::function<void()> resized_;
    std::function<void()> closed_;
    bool open_ = false;
};

}

DensityManager::DensityManager(UiContext& context, const std::string& path)
    : context_(context)
    , file_(path, ByteLimit, &DensityManager::ValidateProfile)
{
    // The flag outlasts the constructor: Set reads it and leaves the refused file untouched.
    if (file_.LoadError()) {
        loadFailed_ = true;
        return;
    }
    if (const auto value = file_.Current()) {
        // The dereference relies on ValidateProfile, which lets through only the exact name of a
        // policy. With no stored value and no error, the member defaults stay and a later Set may
        // write the file.
        policy_ = *DensityPolicyNamed(value->at("policy").get<std::string>());
        largeHits_ = value->at("largeHits").get<bool>();
    }
}

DensityManager::~DensityManager()
{
    // A watch whose window went first reads as null here, and deleting null does nothing. The
    // others must go now, since their callbacks hold this manager.
    for (const QPointer<QObject>& watch : watches_) {
        delete watch.data();
    }
    // A manager that was never installed leaves the context's hooks alone, as they may belong to
    // another one.
    if (installed_) {
        context_.Styles().ElementAttached = nullptr;
        context_.Attachments.Density = nullptr;
        context_.Density = {};
    }
}

std::string DensityManager::DefaultPath() { return Paths::At("runtime/profile/density-layout.json"); }

// Each hook captures this, so they may stay in the context only while the manager lives.
// OriginalHeight gives NaN for a button whose height was not fixed when its baseline was taken.
void DensityManager::Install()
{
    context_.Attachments.Density = [this](QWidget& window, const std::string& id) { Attach(window, id); };
    context_.Density.OriginalHeight = [this](const QWidget& button) { return Original(button).H; };
    context_.Density.LargeHits = [this] { return largeHits_; };
    context_.Styles().ElementAttached = [this](QWidget& control) { ApplyOwner(control); };
    installed_ = true;
}

std::optional<bool> DensityManager::WindowCompact(const QWidget& window) const
{
    // The result is also empty for a window that was hidden since, because Forget clears the level
    // but keeps the entry.
    const auto found = windows_.find(&window);
    return found == windows_.end() ? std::nullopt : found->second.compact;
}

bool DensityManager::Pending(const QWidget& window) const
{
    const auto found = windows_.find(&window);
    return found != windows_.end() && found->second.checkPending;
}

void DensityManager::Set(DensityPolicy policy, std::optional<bool> largeHits)
{
    const auto name = NameOf(policy);
    if (!name) {
        throw std::out_of_range("policy");
    }
    // Leaving out the second argument keeps the present hit areas, so a change of policy alone
    // does not reset them.
    const bool hits = largeHits.value_or(largeHits_);
    // Save comes before any member changes, so an exception from it leaves the old choice in
    // force. After a failed load the choice is held in memory only.
    if (!loadFailed_) {
        file_.Save(Orvane::Core::Json {{"policy", std::string(*name)}, {"largeHits", hits}});
    }
    if (InputCancel) {
        InputCancel();
    }
    context_.Styles().EndPicker("density-choice");
    policy_ = policy;
    largeHits_ = hits;
    // Forced, because large hit areas alter control sizes even where a window's level stays the
    // same.
    for (QWidget* window : context_.Windows()) {
        Apply(*window, true);
    }
}

void DensityManager::Attach(QWidget& window, const std::string& surface)
{
    // A zero EnterWidth marks a surface without size thresholds. It gets no watch, yet Set still
    // evaluates its window if the context lists it.
    if (DensityRules::Thresholds(surface).EnterWidth == 0) {
        return;
    }
    QWidget* target = &window;
    auto* watch = new WindowWatch(
        window,
        [this, target, surface] {
            // Fitting comes first because Apply decides the level from the window's width and
            // height.
            FitOnOpen(*target, surface);
            Apply(*target, true);
        },
        [this, target] { Schedule(*target); },
        [this, target] { Forget(*target); });
    watches_.emplace_back(watch);
    if (window.isVisible()) {
        // Already open: the watch saw no show.
        watch->Open();
    }
}

// Caps the minimum size at the available area, so a small screen is not forced to hold a larger
// window, then shrinks and moves the window into that area. On an area of 1000 by 700 the height
// left is 664, so a window of 1200 by 800 becomes 1000 by 664.
void DensityManager::FitOnOpen(QWidget& window, const std::string& surface)
{
    const DensityThresholds t = DensityRules::Thresholds(surface);
    const QScreen* screen = window.screen();
    // Qt's screen geometry is already in device-independent units.
    const QRect area = screen ? screen->availableGeometry() : QRect(window.pos(), window.size());
    const int availableWidth = area.width();
    const int availableHeight = area.height() - TitleBarRoom;
    window.setMinimumSize(static_cast<int>(std::min<double>(t.MinWidth, availableWidth)),
        static_cast<int>(std::min<double>(t.MinHeight, availableHeight)));
    // A remembered window keeps the size the geometry store gave it.
    if (WindowPlacementValue::Kept(surface)) {
        return;
    }
    window.resize(std::min(window.width(), availableWidth), std::min(window.height(), availableHeight));
    if (screen) {
        // QRect's right() is left plus width minus 1, hence the 1 added. With an area from 0 to
        // 999 and a window 800 wide at x 500, the limit is 200 and the window moves there. The
        // inner max keeps the upper bound from falling below the lower one, which std::clamp
        // forbids.
        const int left = std::clamp(window.x(), area.left(), std::max(area.left(), area.right() + 1 - window.width()));
        const int top = std::clamp(
            window.y(), area.top(), std::max(area.top(), area.bottom() + 1 - (window.height() + TitleBarRoom)));
        window.move(left, top);
    }
}

void DensityManager::Apply(QWidget& window, bool force)
{
    const std::string surface = UiContext::WindowId(window);
    // Leaves before StateOf, so a window without an id gets no entry.
    if (surface.empty()) {
        return;
    }
    WindowState& state = StateOf(window);
    const bool first = !state.compact.has_value();
    const bool compact = DensityRules::Resolve(
        surface, window.width(), window.height(), state.compact.value_or(false), first, policy_);
    const bool changed = first || *state.compact != compact;
    state.compact = compact;
    InterfaceStyles& styles = context_.Styles();
    // Stored before the metrics and the queued restyling, so that both can read the new level.
    styles.WindowDensity()[surface] = compact ? 1 : 0;
    if (force || changed) {
        ApplyMetrics(window, compact);
        std::vector<std::string> ids;
        for (const auto& [id, element] : styles.Catalogue()) {
            if (element.Window == surface) {
                ids.push_back(id);
            }
        }
        styles.Queue(ids, true);
    }
    Changed.Raise(&window, compact);
}

// A control may be attached before its window was evaluated. The level is then resolved as a first
// decision but not stored, so the window's own evaluation still counts as its first and reaches
// all controls.
void DensityManager::ApplyOwner(QWidget& control)
{
    QWidget* window = control.window();
    const std::string surface = window ? UiContext::WindowId(*window) : std::string();
    if (surface.empty()) {
        return;
    }
    const auto known = windows_.find(window);
    const bool compact = known != windows_.end() && known->second.compact
        ? *known->second.compact
        : DensityRules::Resolve(surface, window->width(), window->height(), false, true, policy_);
    ApplyMetric(control, compact);
}

void DensityManager::ApplyMetrics(QWidget& window, bool compact)
{
    // findChildren lists in tree order, depth first.
    for (QWidget* control : window.findChildren<QWidget*>()) {
        ApplyMetric(*control, compact);
    }
}

// Every resize moves the stamp, and TryPending measures from it. Resizes at 0, 100 and 200 ms lead
// to one evaluation at about 450 ms.
void DensityManager::Schedule(QWidget& window)
{
    WindowState& state = StateOf(window);
    state.lastResize = NowMs();
    state.checkPending = true;
    state.pending = context_.Styles().Dispatcher().After(std::chrono::milliseconds(DebounceMs), UiPriority::Normal,
        context_, &window, [this] { TryPending(); });
}

void DensityManager::TryPending()
{
    // The windows are gathered first and looked up again below, because Apply raises Changed,
    // whose handlers may add or remove entries while a loop over the map would still be running.
    // The const_cast is sound, as StateOf takes its keys from non-const windows.
    std::vector<QWidget*> due;
    for (const auto& [key, state] : windows_) {
        if (state.checkPending) {
            due.push_back(const_cast<QWidget*>(key));
        }
    }
    const std::int64_t now = NowMs();
    const bool held = (BusyCheck && BusyCheck()) || context_.Styles().PickerRunning();
    for (QWidget* window : due) {
        const auto found = windows_.find(window);
        if (found == windows_.end()) {
            continue;
        }
        WindowState& state = found->second;
        // With the last resize at 1000 and now at 1100, 150 ms remain; from 1250 on it is 0 and
        // the window is evaluated. While held, at least the full 250 ms are waited again, so the
        // check repeats until the hold ends.
        std::int64_t remaining = std::max<std::int64_t>(0, DebounceMs - (now - state.lastResize));
        if (held) {
            remaining = std::max(remaining, DebounceMs);
        }
        state.pending.Cancel();
        if (remaining == 0) {
            // Cleared before Apply, so that a resize scheduled during it can set the flag again
            // and is not lost.
            state.checkPending = false;
            Apply(*window, false);
        } else {
            state.pending = context_.Styles().Dispatcher().After(std::chrono::milliseconds(remaining),
                UiPriority::Normal, context_, window, [this] { TryPending(); });
        }
    }
}

// Read from the dispatcher's clock, the one its timers belong to, so stamps and delays agree.
std::int64_t DensityManager::NowMs() const
{
    const auto since = context_.Styles().Dispatcher().Clock().Now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

// Connects to destroyed only when the entry is new, which gives one connection per window. The
// handler uses the address merely as a key, since the window is already being torn down.
DensityManager::WindowState& DensityManager::StateOf(QWidget& window)
{
    const auto [entry, added] = windows_.try_emplace(&window);
    if (added) {
        QObject::connect(&window, &QObject::destroyed, &connections_,
            [this, key = &window] { windows_.erase(key); });
    }
    return entry->second;
}

void DensityManager::Forget(QWidget& window)
{
    const auto found = windows_.find(&window);
    if (found != windows_.end()) {
        // The entry is emptied, not erased: erasing it would make StateOf connect to destroyed
        // once more at each reopening. With the level unset, the next Apply counts as the first.
        found->second = {};
    }
}

}
