// The layers section built once, and the layers list in it kept in line with the label.
#include "mainwindow/layers/LayersPanel.h"

#include "editor/StageEditor.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "mainwindow/layers/LayersList.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/Section.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/rows/RecycledRowsPanel.h"
#include "toolkit/scrolling/UScroll.h"

namespace Tamsel {

LayersPanel::LayersPanel(ShellServices& services, DensityManager& density, EditorArrangement& arrangement, Shell shell)
    : services_(services), density_(density), arrangement_(arrangement), shell_(std::move(shell))
{
}

LayersPanel::~LayersPanel() = default;

Section& LayersPanel::Build()
{
    UiContext& context = services_.Context();
    auto* layersView = new UScroll(context, "editor.left.layers.viewport");
    layersView->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    // The list scrolls by itself inside the side bar's scroll: it takes the room left to it, at
    // least a few rows, never the height of all its rows.
    QSizePolicy takesRoomLeft(QSizePolicy::Preferred, QSizePolicy::Ignored);
    takesRoomLeft.setVerticalStretch(1);
    layersView->setSizePolicy(takesRoomLeft);
    layersView->setMinimumHeight(MinimumListHeight);
    view_ = layersView;
    rows_ = new RecycledRowsPanel(context, 0, 28, false, &density_);
    auto* well = context.Panel("editor.left.layers.well", "Список слоёв", rows_, "", QMargins(4, 4, 4, 4));
    layersView->SetContent(well);
    auto* layers = new Section(context, "editor.left.layers", QStringLiteral("Слои"), layersView, true,
        [this](bool open) { arrangement_.KeepSectionOpen("left.layers", open); });
    arrangement_.AddSection("left.layers", *layers);
    list_ = std::make_unique<LayersList>(context, services_.Author(), *rows_,
        [this](const std::function<void()>& action) { services_.Run(action); }, [this] { shell_.ApplyFields(); });
    list_->WatchWorkspace([this] { return shell_.WorkspaceId(); });
    return *layers;
}

void LayersPanel::Refresh()
{
    list_->Refresh(shell_.WorkspaceId());
}

void LayersPanel::CancelDrag()
{
    if (list_) {
        list_->CancelDrag();
    }
}

const std::string& LayersPanel::Key() const noexcept
{
    return list_->Key();
}

bool LayersPanel::Holds(const QWidget& widget) const
{
    return view_ && (&widget == view_ || view_->isAncestorOf(&widget));
}

}
