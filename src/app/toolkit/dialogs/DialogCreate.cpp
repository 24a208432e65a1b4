// A new dialog window under its window id.
#include "toolkit/dialogs/Dialogs.h"

#include "toolkit/context/UiContext.h"

#include <algorithm>

namespace Tamsel {
namespace {

// Names, titles and sizes a new window before the context takes it in; the caller gets sole
// ownership and has yet to show it.
constexpr int LeastMinimumWidth = 360;
constexpr int LeastMinimumHeight = 180;

}

std::unique_ptr<DialogWindow> Dialogs::Create(
    UiContext& context, const std::string& id, const std::string& title, int width, int height, bool titleBar)
{
    auto window = std::make_unique<DialogWindow>(context);
    window->setObjectName(QString::fromStdString(id));
    window->setWindowTitle(QString::fromStdString(title));
    window->resize(width, height);
    // The minimum never exceeds the requested size: 460 by 240 gets 360 by 180, while a width of
    // 300 keeps 300.
    window->setMinimumSize(std::min(LeastMinimumWidth, width), std::min(LeastMinimumHeight, height));
    context.Window(*window, id, titleBar);
    return window;
}

}
