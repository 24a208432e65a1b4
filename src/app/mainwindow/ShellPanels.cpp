// The main window's regions below the toolbar: the editor grid around the workspace, the left side
// bar with the data panel and the layers, and the right panel around the inspector.
#include "mainwindow/TamselShell.h"

#include "canvas/CanvasScrollHost.h"
#include "canvas/PaperCanvas.h"
#include "datapanel/DataPanel.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "mainwindow/inspector/AuthoringControls.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "mainwindow/layers/LayersPanel.h"
#include "mainwindow/tools/ToolColumn.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/controls/Section.h"
#include "toolkit/controls/SidebarLane.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/controls/UResize.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/rulers/ViewportRulers.h"
#include "toolkit/layouts/DockLayout.h"
#include "toolkit/layouts/GridLayout.h"

namespace Tamsel {

// Assembles the editor area from the outside in: the workspace over the scroll view, the tool
// column and the two side panels go to arrangement_, and the result stays in editorArea_. The left
// panel arrives ready built, while the right one is built on the way. Each side panel docks its
// drawer return button first, then its own content, and hands the column and its scroll to a
// SidebarLane.
QWidget* TamselShell::BuildEditorGrid(QWidget* left)
{
    UScroll& view = scrollHost_->View();
    view.SetTransparentBackground(true);
    // The rulers stay at the viewport's edges while the label scrolls under them.
    (new ViewportRulers(context_, *canvas_, &view))->Cover(view);
    auto* workspace = context_.Panel("editor.workspace", "Рабочая область", &view, "");
    QWidget* tools = tools_->Build(*drawing_);
    // BuildRightPanel runs as an argument, so it asks arrangement_ for the right return button
    // before arrangement_->Build begins.
    editorArea_ = arrangement_->Build(*left, *workspace, *tools, *BuildRightPanel());
    return editorArea_;
}

QWidget* TamselShell::BuildLeftPanel()
{
    auto* column = new QWidget;
    auto* dock = new DockLayout(column);
    dock->Add(arrangement_->DrawerReturn(PanelSide::Left), DockSide::Top);
    // The data panel receives the dock itself along with the finished layers widget, and returns
    // the scroll that is docked next and shared with the lane.
    UScroll* scroll = data_->BuildDataPanel(*dock, layersPanel_->Build());
    dock->Add(scroll, DockSide::Top);
    leftLane_ = new SidebarLane(context_, "editor.left", column, scroll);
    // Applied once the scroll is docked and leftLane_ is set.
    data_->ApplyDataPanelMode();
    return context_.Panel("editor.left.root", "Свойства", leftLane_, "");
}

QWidget* TamselShell::BuildRightPanel()
{
    auto* column = new QWidget;
    auto* dock = new DockLayout(column);
    dock->Add(arrangement_->DrawerReturn(PanelSide::Right), DockSide::Top);
    dock->Add(inspector_->BuildHeader(), DockSide::Top);
    // The header and the draft bar sit in the dock, outside the scroll, so they stay in view while
    // the inspector's content moves.
    dock->Add(inspector_->BuildDraftBar(), DockSide::Bottom);
    auto* scroll = new UScroll(context_, "editor.right.scroll");
    scroll->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    scroll->SetContent(inspector_->Build(*authoring_));
    dock->Add(scroll, DockSide::Top);
    auto* lane = new SidebarLane(context_, "editor.right", column, scroll);
    return context_.Panel("editor.right.root", "Данные", lane, "");
}

}
