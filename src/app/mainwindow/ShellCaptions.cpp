// Short captions under the icons of the toolbar and the tool column while the "captions" setting
// is on.
#include "mainwindow/TamselShell.h"

#include "mainwindow/toolbar/EditorToolbar.h"
#include "mainwindow/toolbar/ShortCaptions.h"
#include "toolkit/buttons/UButton.h"

namespace Tamsel {

void TamselShell::ApplyButtonCaptions()
{
    toolbar_->ApplyCaptions(settings_.captions);
    for (const auto& [key, button] : toggleButtons_) {
        ShortCaptions::Apply(*button, settings_.captions, density_);
    }
    // The tool column and the alignment buttons follow the captions.
    ArrangeEditor();
}

}
