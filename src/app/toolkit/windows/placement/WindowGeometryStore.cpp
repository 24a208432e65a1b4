// The remembered sizes of the windows of one context.
#include "toolkit/windows/placement/WindowGeometryStore.h"

#include "appcore/host/faults/AppFaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "documents/values/ValueFileAside.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/windows/placement/DesktopScreens.h"
#include "toolkit/windows/placement/WindowGeometryWatch.h"
#include "toolkit/windows/placement/WindowPlacementValue.h"

#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string_view>

namespace Tamsel {

using Orvane::Core::Json;

namespace {

constexpr std::array<std::string_view, 4> SmallWindows = {"shortcuts", "notices", "symbols", "imported-data"};

bool Small(const std::string& windowId)
{
    return std::find(SmallWindows.begin(), SmallWindows.end(), windowId) != SmallWindows.end();
}

}

// Null screens stand for the desktop's own. Loading problems do not leave the constructor as
// exceptions from the set-aside step, so the windows can still open without remembered sizes.
WindowGeometryStore::WindowGeometryStore(
    UiContext& context, const std::string& path, std::unique_ptr<WindowScreens> screens)
    : context_(context)
    , screens_(screens ? std::move(screens) : std::make_unique<DesktopScreens>())
    , file_(path, ByteLimit, WindowPlacementValue::Validate)
{
    if (!file_.LoadError()) {
        return;
    }
    try {
        // This run keeps the load error and saves nothing; the next one starts a fresh file.
        ValueFileAside::SetAside(path, ByteLimit, WindowPlacementValue::Validate);
    } catch (...) {
        // The damaged file stays where it is; it is refused again next time.
        AppFaults::Remember(std::current_exception());
    }
}

WindowGeometryStore::~WindowGeometryStore()
{
    // An entry is null once its watch has been deleted, so only watches still alive are saved and
    // removed here.
    for (const auto& watch : watches_) {
        if (watch) {
            // The last change is kept even when its timer would have fired after the store.
            ExceptionFence::Run(context_, nullptr, [&watch] { watch->SavePending(); });
            // The watch was made with this store and must go with it, although its window may live
            // on.
            delete watch.data();
        }
    }
}

// A profile at "/data/look.json" gives "/data/window-geometry.json"; without a profile path the
// default one decides the folder.
std::string WindowGeometryStore::PathBeside(const InterfaceStyles& styles)
{
    const std::string profile = styles.ProfilePath().value_or(InterfaceStyles::DefaultProfilePath());
    return (std::filesystem::path(profile).parent_path() / "window-geometry.json").string();
}

// Gives nothing when the file has no content, no "windows" object or no object for this id. The
// fields inside the entry are not checked here.
std::optional<Json> WindowGeometryStore::Saved(const std::string& windowId) const
{
    const std::optional<Json> root = file_.Current();
    if (!root || !root->contains("windows")) {
        return std::nullopt;
    }
    const Json& windows = root->at("windows");
    if (!windows.is_object() || !windows.contains(windowId) || !windows.at(windowId).is_object()) {
        return std::nullopt;
    }
    return windows.at(windowId);
}

// For "home" the limits are a least size, for the other listed ids a greatest one. A saved 800 by
// 600 opens "home" at 900 by 600; 1300 by 700 opens "appearance" at 1200 by 700. Other ids keep
// the value unchanged.
double WindowGeometryStore::Cap(const std::string& windowId, double value, bool width)
{
    if (windowId == "home") {
        return std::max(value, width ? 900.0 : 560.0);
    }
    if (windowId == "appearance") {
        return std::min(value, width ? 1200.0 : 760.0);
    }
    if (Small(windowId)) {
        return std::min(value, width ? 920.0 : 640.0);
    }
    return value;
}

void WindowGeometryStore::Attach(QWidget& window, const std::string& windowId)
{
    if (!WindowPlacementValue::Kept(windowId)) {
        return;
    }
    // The size is restored before the watch is made, so the watch does not see this resize. A
    // missing width or height would make at() throw; the validator given to the file stands before
    // that.
    if (const auto saved = Saved(windowId)) {
        window.resize(static_cast<int>(std::lround(Cap(windowId, saved->at("width").get<double>(), true))),
            static_cast<int>(std::lround(Cap(windowId, saved->at("height").get<double>(), false))));
    }
    // Clears out entries of deleted watches, so the list does not grow with every window opened.
    std::erase_if(watches_, [](const QPointer<WindowGeometryWatch>& watch) { return watch.isNull(); });
    // The list holds QPointers, which do not own the watch but turn null when it is deleted
    // elsewhere.
    watches_.emplace_back(new WindowGeometryWatch(*this, window, windowId));
}

}
