// The main window's regions below the toolbar: the editor grid around the workspace, the right
// panel around the inspector and the status bar.
#include "mainwindow/TamselShell.h"

#include "canvas/CanvasScrollHost.h"
#include "canvas/PaperCanvas.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "mainwindow/inspector/AuthoringControls.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "mainwindow/tools/ToolColumn.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/controls/Section.h"
#include "toolkit/controls/SidebarLane.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/controls/UResize.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/rulers/ViewportRulers.h"
#include "toolkit/layouts/DockLayout.h"
#include "toolkit/layouts/GridLayout.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Tamsel {

QWidget* TamselShell::BuildEditorGrid(QWidget* left)
{
    UScroll& view = scrollHost_->View();
    view.SetTransparentBackground(true);
    // The rulers stay at the viewport's edges while the label scrolls under them.
    (new ViewportRulers(context_, *canvas_, &view))->Cover(view);
    auto* workspace = context_.Panel("editor.workspace", "Рабочая область", &view, "");
    QWidget* tools = tools_->Build(*drawing_);
    editorArea_ = arrangement_->Build(*left, *workspace, *tools, *BuildRightPanel());
    return editorArea_;
}

QWidget* TamselShell::BuildRightPanel()
{
    auto* column = new QWidget;
    auto* dock = new DockLayout(column);
    dock->Add(arrangement_->DrawerReturn(PanelSide::Right), DockSide::Top);
    dock->Add(inspector_->BuildHeader(), DockSide::Top);
    dock->Add(inspector_->BuildDraftBar(), DockSide::Bottom);
    auto* scroll = new UScroll(context_, "editor.right.scroll");
    scroll->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    scroll->SetContent(inspector_->Build(*authoring_));
    dock->Add(scroll, DockSide::Top);
    auto* lane = new SidebarLane(context_, "editor.right", column, scroll);
    return context_.Panel("editor.right.root", "Данные", lane, "");
}

QWidget* TamselShell::BuildStatusBar()
{
    auto* cell = new QWidget;
    auto* stack = new QVBoxLayout(cell);
    statusStack_ = stack;
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(status_);
    auto* errorRow = new QWidget;
    auto* row = new QHBoxLayout(errorRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* warn = context_.Button("editor.status.warn", QStringLiteral("Ошибка"), [] {}, "validation-warning", "icon", "", 14);
    warn->setFixedSize(14, 14);
    warn->NoBacking = true;
    warn->setFocusPolicy(Qt::NoFocus);
    warn->setAttribute(Qt::WA_TransparentForMouseEvents);
    warn->hide();
    warnIcon_ = warn;
    row->addWidget(warn);
    row->addWidget(error_, 1);
    stack->addWidget(errorRow);
    auto* content = context_.Panel("editor.status.content", "Содержимое строки состояния", cell, "", QMargins(12, 4, 12, 4));
    auto* rootBody = new QWidget;
    auto* dock = new DockLayout(rootBody);
    dock->Add(context_.Line("editor.status.separator", false), DockSide::Top);
    dock->Add(content, DockSide::Top);
    auto* root = context_.Panel("editor.status.root", "Строка состояния", rootBody, "");
    root->setFixedHeight(26);
    return root;
}

void TamselShell::ShowErrorLine(const QString& text)
{
    error_->SetText(text);
    // The error stands in for the status text while it shows.
    const bool shown = !text.isEmpty();
    error_->setVisible(shown);
    warnIcon_->setVisible(shown);
    status_->setVisible(!shown);
}

QString TamselShell::ErrorText() const
{
    return error_->Text();
}

}
