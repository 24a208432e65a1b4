// The remembered sizes of the windows of one context: the file window-geometry.json beside the
// appearance profile, and the windows attached to it, which reopen at their remembered size, stay
// inside their screen's work area and save their placement a quarter of a second after each move
// or resize and again when they close.
#pragma once

#include "core/json/Json.h"
#include "documents/values/PrivateValueFile.h"
#include "toolkit/windows/placement/WindowScreens.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class InterfaceStyles;
class UiContext;
class WindowGeometryWatch;

// UI thread only. Outlives no context; the windows may outlive it (it lets go of them when it ends).
class WindowGeometryStore {
public:
    static constexpr std::int32_t ByteLimit = 65'536;

    // Opens the file; a file that cannot be loaded is set aside for the next run and nothing is
    // saved in this one (LoadError). The screens default to the desktop's.
    WindowGeometryStore(UiContext& context, const std::string& path, std::unique_ptr<WindowScreens> screens = nullptr);
    WindowGeometryStore(const WindowGeometryStore&) = delete;
    WindowGeometryStore& operator=(const WindowGeometryStore&) = delete;
    ~WindowGeometryStore();

    // "window-geometry.json" in the folder of the style service's profile (else of its default one).
    static std::string PathBeside(const InterfaceStyles& styles);

    // The window's object in the file, or none.
    std::optional<Orvane::Core::Json> Saved(const std::string& windowId) const;
    // The restored-size rule: the home window has a floor, some others a ceiling.
    static double Cap(const std::string& windowId, double value, bool width);

    // Restores the window's size now and follows it from here on; nothing for a window whose
    // geometry is not kept.
    void Attach(QWidget& window, const std::string& windowId);

    const std::optional<std::string>& LoadError() const noexcept { return file_.LoadError(); }

private:
    friend class WindowGeometryWatch;

    UiContext& context_;
    std::unique_ptr<WindowScreens> screens_;
    PrivateValueFile file_;
    // At most one warning dialog per store and run.
    bool warned_ = false;
    std::vector<QPointer<WindowGeometryWatch>> watches_;
};

}
