// The editor fitted to the window: the side panels as columns beside the canvas, or one at a time
// as a drawer over it, the tool column and the alignment buttons sized for the density, and the
// user's wishes that drive them (the panel toggles and the splitters).
#include "mainwindow/arrangement/EditorArrangement.h"

#include "appearance/builtin/DensityRules.h"
#include "appcore/shell/ProgramSettings.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/toolbar/EditorToolbar.h"
#include "mainwindow/tools/ToolColumn.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UResize.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/windows/density/DensityManager.h"

#include <QBoxLayout>

#include <algorithm>

namespace Tamsel {
namespace {

// The canvas keeps at least this much of the window's width beside docked panels.
constexpr double LeastCentreWidth = 360;
// A drawer is this wide at most, and leaves this much of the editor uncovered.
constexpr double DrawerWidth = 320;
constexpr double DrawerUncovered = 48;

// The panel widths a crowded window falls back to, per density.
struct FallbackWidths {
    double left;
    double right;
};
constexpr FallbackWidths OrdinaryFallback {180, 180};
constexpr FallbackWidths CompactFallback {200, 240};

// The grid's columns: left panel, its separator, the centre, the right separator, the right panel.
constexpr int LeftPanelColumn = 0;
constexpr int RightPanelColumn = 4;

std::vector<GridLength> EditorColumns(double left, double right)
{
    return {GridLength::Pixels(left), GridLength::Pixels(left > 0 ? 1 : 0), GridLength::Star(),
        GridLength::Pixels(right > 0 ? 1 : 0), GridLength::Pixels(right)};
}

// The toolbar toggle of a panel that is not wanted looks switched off.
void MarkPanelToggle(UButton& toggle, bool wanted)
{
    toggle.Binding().SetRole(toggle.Binding().Styles(), wanted ? "" : "toolbarOff");
    toggle.update();
}

}

bool EditorArrangement::Compact() const
{
    return density_.WindowCompact(services_.Window()).value_or(false);
}

void EditorArrangement::UpdateColumns()
{
    if (adaptive_) {
        Arrange();
        return;
    }
    const EditorLayout& values = model_->Values();
    for (const auto& [id, wanted] : {std::pair{"left", values.leftVisible}, {"right", values.rightVisible}}) {
        UButton& toggle = *toolbar_.Button(id);
        toggle.SetSelected(wanted);
        MarkPanelToggle(toggle, wanted);
    }
    grid_->SetColumns(
        EditorColumns(values.leftVisible ? values.left : 0, values.rightVisible ? values.right : 0));
    leftRoot_->setMinimumWidth(values.leftVisible ? static_cast<int>(LeftWidthRange.min) : 0);
    leftRoot_->setMaximumWidth(values.leftVisible ? static_cast<int>(LeftWidthRange.max) : 0);
    rightRoot_->setMinimumWidth(values.rightVisible ? static_cast<int>(RightWidthRange.min) : 0);
    rightRoot_->setMaximumWidth(values.rightVisible ? static_cast<int>(RightWidthRange.max) : 0);
    leftRoot_->setVisible(values.leftVisible);
    rightRoot_->setVisible(values.rightVisible);
}

void EditorArrangement::Arrange()
{
    if (!adaptive_) {
        return;
    }
    const EditorLayout& values = model_->Values();
    UButton& leftToggle = *toolbar_.Button("left");
    UButton& rightToggle = *toolbar_.Button("right");
    if (leftToggle.Selected() != values.leftVisible) {
        leftToggle.SetSelected(values.leftVisible);
    }
    if (rightToggle.Selected() != values.rightVisible) {
        rightToggle.SetSelected(values.rightVisible);
    }

    const double windowWidth = services_.Window().width();
    docks_ = DensityRules::Docks(windowWidth, services_.Window().height(), docks_, firstDockEvaluation_);
    firstDockEvaluation_ = false;

    const bool compact = Compact();
    const bool captions = services_.Settings().captions;
    const double tools = tools_.Arrange(compact, captions);
    centre_->SetColumns({GridLength::Star(), GridLength::Pixels(tools)});

    const FallbackWidths fallback = compact ? CompactFallback : OrdinaryFallback;
    double left = compact ? values.compactLeft : values.left;
    double right = compact ? values.compactRight : values.right;
    bool dockLeft = values.leftVisible && (docks_ == 2 || (docks_ == 1 && dockedPreference_ == PanelSide::Left));
    bool dockRight = values.rightVisible && (docks_ == 2 || (docks_ == 1 && dockedPreference_ == PanelSide::Right));
    const auto centre = [&] { return windowWidth - (dockLeft ? left + 1 : 0) - (dockRight ? right + 1 : 0) - tools; };
    if (centre() < LeastCentreWidth) {
        left = fallback.left;
        right = fallback.right;
        if (centre() < LeastCentreWidth) {
            dockLeft = false;
        }
        if (centre() < LeastCentreWidth) {
            dockRight = false;
        }
    }

    if ((dockLeft && openDrawer_ == PanelSide::Left) || (dockRight && openDrawer_ == PanelSide::Right)) {
        openDrawer_.reset();
    }
    grid_->SetColumns(EditorColumns(dockLeft ? left : 0, dockRight ? right : 0));
    PlacePanel(PanelSide::Left, dockLeft, openDrawer_ == PanelSide::Left);
    PlacePanel(PanelSide::Right, dockRight, openDrawer_ == PanelSide::Right);
    leftResize_->setVisible(dockLeft);
    rightResize_->setVisible(dockRight);
    MarkPanelToggle(leftToggle, values.leftVisible);
    MarkPanelToggle(rightToggle, values.rightVisible);
}

void EditorArrangement::PlacePanel(PanelSide side, bool docked, bool drawer)
{
    const bool left = side == PanelSide::Left;
    QWidget& panel = *(left ? leftRoot_ : rightRoot_);
    panel.setVisible(docked || drawer);
    if (drawer) {
        panel.setFixedWidth(static_cast<int>(std::min(DrawerWidth, std::max(1.0, services_.Window().width() - DrawerUncovered))));
        grid_->SetCell(&panel, {.Row = 0, .Column = 0, .ColumnSpan = 5});
        grid_->SetPlacement(&panel, {.Horizontal = left ? ChildAlignment::Start : ChildAlignment::End});
        panel.raise();
    } else {
        panel.setMinimumWidth(0);
        panel.setMaximumWidth(QWIDGETSIZE_MAX);
        grid_->SetCell(&panel, {.Row = 0, .Column = left ? LeftPanelColumn : RightPanelColumn});
        grid_->SetPlacement(&panel, {});
    }
    UButton& back = *(left ? leftReturn_ : rightReturn_);
    back.setVisible(drawer);
    back.setFixedHeight(density_.LargeHits() ? 40 : 32);
}

void EditorArrangement::TogglePanel(bool left)
{
    const PanelSide side = left ? PanelSide::Left : PanelSide::Right;
    if (adaptive_ && docks_ < 2) {
        // Asking for a panel that does not fit as it is: it takes the one column, or opens as a
        // drawer (and closes when it was the open one).
        if (docks_ == 1) {
            dockedPreference_ = side;
            openDrawer_.reset();
        } else {
            openDrawer_ = openDrawer_ == side ? std::nullopt : std::optional(side);
        }
        Keep([side](EditorLayoutModel& layout) { return layout.SetPanelVisible(side, true); });
        Arrange();
        return;
    }
    const bool wanted = !(left ? model_->Values().leftVisible : model_->Values().rightVisible);
    Keep([side, wanted](EditorLayoutModel& layout) { return layout.SetPanelVisible(side, wanted); });
    UpdateColumns();
}

void EditorArrangement::Wanted(PanelSide side, double panelWidth)
{
    const PanelDensity density = Compact() ? PanelDensity::Compact : PanelDensity::Ordinary;
    Keep([side, density, panelWidth](EditorLayoutModel& layout) {
        return layout.SetPanelWidth(side, density, panelWidth);
    });
    UpdateColumns();
}

void EditorArrangement::FollowWindow()
{
    densityToken_ = density_.Changed.Subscribe([this](QWidget* window, bool) {
        if (window != &services_.Window()) {
            return;
        }
        try {
            Arrange();
            toolbar_.Arrange();
        } catch (...) {
            services_.Error(std::current_exception());
        }
    });
    WatchEscape();
    for (const auto& [side, splitter] : {std::pair{PanelSide::Left, leftResize_}, {PanelSide::Right, rightResize_}}) {
        splitter->Released.Subscribe([this, side] {
            try {
                // The drag set the column; its width is known once the grid has been laid out again.
                grid_->activate();
                Wanted(side, (side == PanelSide::Left ? leftRoot_ : rightRoot_)->width());
            } catch (...) {
                services_.Error(std::current_exception());
            }
        });
    }
    adaptive_ = true;
    Arrange();
}

}
