// Zoom and fit of the label canvas inside the workspace: the zoom commands, Control + wheel in
// whole notches and the touch-pad pinch, each zoom keeping the view steady, and a fit that holds
// while the workspace changes its size until the user zooms or scrolls. A part of the main window,
// which it reaches only through what it is given.
#pragma once

#include <functional>

namespace Tamsel {

class CanvasScrollHost;
class ShellServices;

// UI thread only; the services and the scroll host outlive the part.
class CanvasNavigation {
public:
    // `inputPending`: typed inspector values wait, which a zoom by the wheel or the pinch would lose.
    CanvasNavigation(ShellServices& services, CanvasScrollHost& scrollHost, std::function<bool()> inputPending);

    // From here on Control + wheel and the pinch over the workspace zoom; once, after the parts that
    // watch the canvas's events first.
    void FollowWheel();

    // Sets the canvas zoom (1 = 100 %) and keeps the point under the viewport's centre in place.
    void ZoomNow(double zoom);
    // The label fitted into the workspace and centred; the fit holds, and is made again when the
    // workspace changes its size, until the user zooms or scrolls.
    void FitEditorDocument();
    // The fit no longer holds: the next size change of the workspace leaves the zoom.
    void DropFit() noexcept { fitHolds_ = false; }
    // Whether the wheel and the pinch may zoom: a document open, no typed inspector input, no
    // action running, no native dialog and no element picking.
    bool CanZoom() const;

private:
    ShellServices& services_;
    CanvasScrollHost& scrollHost_;
    std::function<bool()> inputPending_;
    bool fitHolds_ = false;
};

}
