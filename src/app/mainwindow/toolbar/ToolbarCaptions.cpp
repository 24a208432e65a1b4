// Short captions under the toolbar's icons while the "captions" setting is on, and the bar made
// tall enough for them.
#include "mainwindow/toolbar/EditorToolbar.h"

#include "mainwindow/toolbar/ShortCaptions.h"
#include "toolkit/buttons/UButton.h"

#include <QLayout>

namespace Tamsel {
namespace {

constexpr int CaptionedToolbarHeight = 54;
constexpr int ToolbarHeight = 44;
// A captioned icon button is 44 high (the density rules), a plain one 32.
constexpr int CaptionedButtonHeight = 44;
constexpr int IconButtonHeight = 32;

}

void EditorToolbar::ApplyCaptions(bool on)
{
    ShortCaptions::Apply(*settings_, on, density_);
    for (QWidget* child : RowChildren()) {
        if (auto* button = dynamic_cast<UButton*>(child)) {
            ShortCaptions::Apply(*button, on, density_);
        }
    }
    const int height = on ? CaptionedToolbarHeight : ToolbarHeight;
    root_->setFixedHeight(height);
    // The row and the settings button's group centre their buttons in the bar.
    const int margin = (height - (on ? CaptionedButtonHeight : IconButtonHeight)) / 2;
    for (QWidget* group : {row_, settings_->parentWidget()}) {
        const QMargins margins = group->layout()->contentsMargins();
        group->layout()->setContentsMargins(margins.left(), margin, margins.right(), margin);
    }
}

}
