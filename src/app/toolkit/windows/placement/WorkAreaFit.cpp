// The fit of a newly shown window to its screen.
#include "toolkit/windows/placement/WorkAreaFit.h"

#include "toolkit/windows/placement/WindowPlacementValue.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace Tamsel {
namespace {

constexpr int WindowFrameAllowance = 36;

// Zero is Qt's value for no minimum and passes through; 900 against a limit of 732 gives 732.
int HeldTo(int value, int limit) { return value == 0 ? 0 : std::min(value, limit); }

}

bool WorkAreaFit::Placed(const std::string& windowId)
{
    return WindowPlacementValue::Kept(windowId);
}

// For a working area of 1366 by 768 the limits are 1366 and 732: a size of 1400 by 900 becomes
// 1366 by 732.
WorkAreaFit::Limits WorkAreaFit::Fit(Limits limits, QSize workArea)
{
    const int width = workArea.width();
    const int height = workArea.height() - WindowFrameAllowance;
    limits.Minimum = QSize(HeldTo(limits.Minimum.width(), width), HeldTo(limits.Minimum.height(), height));
    limits.Size = QSize(std::min(limits.Size.width(), width), std::min(limits.Size.height(), height));
    return limits;
}

// Kept windows are skipped because WindowGeometryWatch fits them when they open.
void WorkAreaFit::Apply(QWidget& window, const std::string& windowId)
{
    QScreen* screen = window.screen();
    if (Placed(windowId) || !screen) {
        return;
    }
    // Qt gives the working area in device-independent pixels already: the scaling is divided out.
    const Limits fitted = Fit({window.minimumSize(), window.size()}, screen->availableGeometry().size());
    // The minimum goes first, since a larger old one would stop the resize.
    window.setMinimumSize(fitted.Minimum);
    if (fitted.Size != window.size()) {
        window.resize(fitted.Size);
    }
}

}
