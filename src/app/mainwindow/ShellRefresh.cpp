// Bringing the main window into line with the stage after every change: layers, title, status,
// tab caption, the current tool and which buttons may be used.
#include "mainwindow/TamselShell.h"

#include "canvas/PaperCanvas.h"
#include "mainwindow/documents/LabelDocuments.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "mainwindow/layers/LayersPanel.h"
#include "mainwindow/status/StatusLine.h"
#include "mainwindow/tabs/EditorWorkspace.h"
#include "mainwindow/tabs/TabRow.h"
#include "mainwindow/toolbar/EditorToolbar.h"
#include "mainwindow/tools/DrawingTools.h"
#include "mainwindow/tools/ToolColumn.h"
#include "toolkit/buttons/UButton.h"

namespace Tamsel {

void TamselShell::Refresh()
{
    const auto& document = author_.Document()->CurrentShared();
    const bool open = document != nullptr;
    layersPanel_->Refresh();

    const QString title = documents_->Title();
    setWindowTitle(open ? title : QStringLiteral("Ziver Quorin"));
    status_->RefreshCanvasStatus();
    tabs_->Refresh();

    tools_->ShowCurrent(drawing_->Current());
    RefreshEnabled(open);
    inspector_->Refresh();
}

void TamselShell::RefreshEnabled(bool documentOpen)
{
    toolbar_->EnableDocumentButtons(documentOpen);
    tools_->Enable(documentOpen);
}

}
