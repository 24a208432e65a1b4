// The density of the windows of one context: the user's policy and large hit areas kept in
// "runtime/profile/density-layout.json", each window's level from its size, and the metrics of its
// styled controls derived from baselines recorded once per control.
#pragma once

#include "appearance/builtin/DensityRules.h"
#include "core/json/Json.h"
#include "documents/values/PrivateValueFile.h"
#include "toolkit/context/UiEvent.h"
#include "toolkit/context/UiTimer.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

class UiContext;

// UI thread only. The context, its style engine and its dispatcher must outlive the manager; windows
// may outlive it, it lets go of them when it ends.
class DensityManager {
public:
    static constexpr std::int32_t ByteLimit = 8192;
    static constexpr std::int64_t DebounceMs = 250;

    // A control's metrics before any density change. Unset sizes are NaN; Art and Slot are 0 for
    // controls that are not buttons.
    struct Baseline {
        double H = std::numeric_limits<double>::quiet_NaN();
        double W = std::numeric_limits<double>::quiet_NaN();
        double Min = std::numeric_limits<double>::quiet_NaN();
        double Art = 0;
        double Slot = 0;

        // NaN members compare equal to NaN: an unset size is the same unset size.
        friend bool operator==(const Baseline& a, const Baseline& b);
    };

    // Loads the file at the path; a file that cannot be read or is refused leaves the defaults in
    // force and is never written until the manager ends.
    DensityManager(UiContext& context, const std::string& path);
    DensityManager(const DensityManager&) = delete;
    DensityManager& operator=(const DensityManager&) = delete;
    ~DensityManager();

    // "density-layout.json" beside the appearance profile.
    static std::string DefaultPath();
    // Wires the manager into its context: the window hook, the buttons' baseline and large-hit hooks
    // and the style engine's attach hook.
    void Install();

    DensityPolicy Policy() const noexcept { return policy_; }
    bool LargeHits() const noexcept { return largeHits_; }
    bool LoadFailed() const noexcept { return loadFailed_; }
    // The level last decided for the window; none before its first evaluation.
    std::optional<bool> WindowCompact(const QWidget& window) const;
    bool Pending(const QWidget& window) const;

    // The user's choice: saved first (a failure leaves everything as it was), then every window of
    // the context is evaluated again. An undefined policy fails with std::out_of_range "policy".
    void Set(DensityPolicy policy, std::optional<bool> largeHits = std::nullopt);

    // Windows of surfaces with size thresholds are evaluated when they open and after size changes.
    void Attach(QWidget& window, const std::string& surface);
    // Evaluates the window's level; its controls are changed when the level changed or when forced.
    void Apply(QWidget& window, bool force);
    // Gives one control its window's level.
    void ApplyOwner(QWidget& control);
    void ApplyMetrics(QWidget& window, bool compact);
    void ApplyMetric(QWidget& control, bool compact);
    // Recorded at the first call for the control and returned unchanged after.
    Baseline Original(const QWidget& control);

    // The debounce: the window is evaluated 250 ms after its last size change, later while the
    // main window is busy or a pick runs.
    void Schedule(QWidget& window);
    void TryPending();

    // Refuses anything but {"policy": a policy's exact name, "largeHits": a boolean}.
    static void ValidateProfile(const Orvane::Core::Json& node);

    // Set by the main window: true while it must not be re-laid out.
    std::function<bool()> BusyCheck;
    // Set by the main window: cancels its gestures and input modes before a density change.
    std::function<void()> InputCancel;
    // Raised after every evaluation of a window's level, with the level.
    UiEvent<QWidget*, bool> Changed;

private:
    struct WindowState {
        std::optional<bool> compact;
        // A re-evaluation waits; its timer may have come due and be running it.
        bool checkPending = false;
        UiTimer pending;
        std::int64_t lastResize = 0;
    };

    void FitOnOpen(QWidget& window, const std::string& surface);
    std::int64_t NowMs() const;
    // Every window the manager keeps state for leaves its tables when destroyed.
    WindowState& StateOf(QWidget& window);
    void Forget(QWidget& window);

    UiContext& context_;
    PrivateValueFile file_;
    DensityPolicy policy_ = DensityPolicy::Auto;
    bool largeHits_ = false;
    bool loadFailed_ = false;
    bool installed_ = false;
    std::map<const QWidget*, WindowState> windows_;
    std::map<const QObject*, Baseline> baselines_;
    // The watches of attached windows, ended with the manager.
    std::vector<QPointer<QObject>> watches_;
    // Owns the connections, so they end with the manager.
    QObject connections_;
};

}
