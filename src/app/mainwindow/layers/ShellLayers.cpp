// The main window's share of the layers list: ending a row drag when the window's input modes are
// cancelled (a density change, a tab switch, a native dialog).
#include "mainwindow/TamselShell.h"

#include "mainwindow/layers/LayersList.h"

namespace Tamsel {

void TamselShell::CancelLayerDrag()
{
    if (layers_) {
        layers_->CancelDrag();
    }
}

}
