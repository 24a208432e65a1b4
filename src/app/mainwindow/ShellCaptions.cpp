// Short captions under the icons of the toolbar and the tool column while the "captions" setting
// is on.
#include "mainwindow/TamselShell.h"

#include "mainwindow/arrangement/EditorArrangement.h"
#include "mainwindow/toolbar/EditorToolbar.h"
#include "mainwindow/tools/ToolColumn.h"

namespace Tamsel {

void TamselShell::ApplyButtonCaptions()
{
    toolbar_->ApplyCaptions(settings_.captions);
    tools_->ApplyCaptions(settings_.captions);
    // The tool column and the alignment buttons follow the captions.
    arrangement_->Arrange();
}

}
