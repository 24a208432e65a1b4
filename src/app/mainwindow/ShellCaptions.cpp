// Short captions under the icons of the toolbar and the tool column while the "captions" setting
// is on, and the toolbar made tall enough for them.
#include "mainwindow/TamselShell.h"

#include "appcore/shell/ShellTables.h"
#include "toolkit/buttons/UButton.h"

#include <QLayout>

#include <algorithm>

namespace Tamsel {
namespace {

constexpr int CaptionedToolbarHeight = 54;
constexpr int ToolbarHeight = 44;
// A captioned icon button is 44 high (the density rules), a plain one 32.
constexpr int CaptionedButtonHeight = 44;
constexpr int IconButtonHeight = 32;

std::optional<QString> ShortCaptionOf(const std::string& elementId)
{
    const auto& captions = ShellTables::ShortCaptions();
    const auto found = std::ranges::find(captions, elementId, &ShortCaption::DescriptorId);
    return found == captions.end() ? std::nullopt : std::optional(QString::fromStdString(found->Caption));
}

}

void TamselShell::ApplyButtonCaptions()
{
    if (!toolbarRow_) {
        return;
    }
    std::set<UButton*> buttons {settingsButton_};
    for (QWidget* child : ToolbarRowChildren()) {
        if (auto* button = dynamic_cast<UButton*>(child)) {
            buttons.insert(button);
        }
    }
    for (const auto& [key, button] : toggleButtons_) {
        buttons.insert(button);
    }
    for (UButton* button : buttons) {
        const std::optional<QString> caption = ShortCaptionOf(button->Descriptor().Id);
        if (!caption) {
            continue;
        }
        button->ToolCaption = settings_.captions ? caption : std::nullopt;
        density_.ApplyOwner(*button);
        button->updateGeometry();
        button->update();
    }
    const int height = settings_.captions ? CaptionedToolbarHeight : ToolbarHeight;
    toolbarRoot_->setFixedHeight(height);
    // The row and the settings button's group centre their buttons in the bar.
    const int margin = (height - (settings_.captions ? CaptionedButtonHeight : IconButtonHeight)) / 2;
    for (QWidget* group : {toolbarRow_, settingsButton_->parentWidget()}) {
        const QMargins margins = group->layout()->contentsMargins();
        group->layout()->setContentsMargins(margins.left(), margin, margins.right(), margin);
    }
    // The tool column and the alignment buttons follow the captions.
    ArrangeEditor();
}

}
