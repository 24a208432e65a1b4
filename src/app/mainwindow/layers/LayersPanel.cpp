// The left panel built once, and the layers list in it kept in line with the label.
#include "mainwindow/layers/LayersPanel.h"

#include "editor/StageEditor.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "mainwindow/layers/LayersList.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/Section.h"
#include "toolkit/controls/SidebarLane.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/layouts/DockLayout.h"
#include "toolkit/rows/RecycledRowsPanel.h"
#include "toolkit/scrolling/UScroll.h"

#include <QEvent>

namespace Tamsel {
namespace {

// The section fills the panel's height while its list shows; folded (by the user, or while the home
// window stands in for the editor) its header stays at the top instead of in the panel's middle.
class LayersSectionPlacement final : public QObject {
public:
    LayersSectionPlacement(QWidget& list, DockLayout& dock, QWidget& section)
        : QObject(&list), dock_(dock), section_(section)
    {
        list.installEventFilter(this);
        Place(!list.isHidden());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
            Place(event->type() == QEvent::ShowToParent);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Place(bool open) { dock_.SetPlacement(&section_, {.Vertical = open ? ChildAlignment::Stretch : ChildAlignment::Start}); }

    DockLayout& dock_;
    QWidget& section_;
};

}

LayersPanel::LayersPanel(ShellServices& services, DensityManager& density, EditorArrangement& arrangement, Shell shell)
    : services_(services), density_(density), arrangement_(arrangement), shell_(std::move(shell))
{
}

LayersPanel::~LayersPanel() = default;

QWidget* LayersPanel::Build()
{
    UiContext& context = services_.Context();
    auto* column = new QWidget;
    auto* dock = new DockLayout(column);
    UButton* title = context.Button("editor.left.title", QStringLiteral("Свойства"), [this] {
        bool anyCollapsed = false;
        const std::map<std::string, Section*>& sections = arrangement_.Sections();
        for (const auto& [key, section] : sections) {
            anyCollapsed = anyCollapsed || (key.starts_with("left") && !section->Expanded());
        }
        for (const auto& [key, section] : sections) {
            if (key.starts_with("left")) {
                section->SetExpanded(anyCollapsed);
            }
        }
        arrangement_.Keep([anyCollapsed](EditorLayoutModel& layout) {
            return layout.SetPanelSectionsOpen(PanelSide::Left, anyCollapsed);
        });
    }, std::nullopt, "disclosure", "", 36);
    title->hide();
    dock->Add(arrangement_.DrawerReturn(PanelSide::Left), DockSide::Top);
    dock->Add(title, DockSide::Top);

    auto* layersView = new UScroll(context, "editor.left.layers.viewport");
    layersView->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    view_ = layersView;
    rows_ = new RecycledRowsPanel(context, 0, 28, false, &density_);
    auto* well = context.Panel("editor.left.layers.well", "Список слоёв", rows_, "", QMargins(4, 4, 4, 4));
    layersView->SetContent(well);
    auto* layers = new Section(context, "editor.left.layers", QStringLiteral("Слои"), layersView, true,
        [this](bool open) { arrangement_.KeepSectionOpen("left.layers", open); });
    layers->setParent(column);
    arrangement_.AddSection("left.layers", *layers);
    dock->Add(layers->Root(), DockSide::Top);
    new LayersSectionPlacement(*layersView, *dock, *layers->Root());
    list_ = std::make_unique<LayersList>(context, services_.Author(), *rows_,
        [this](const std::function<void()>& action) { services_.Run(action); }, [this] { shell_.ApplyFields(); });
    list_->WatchWorkspace([this] { return shell_.WorkspaceId(); });

    auto* lane = new SidebarLane(context, "editor.left", column, layersView);
    return context.Panel("editor.left.root", "Свойства", lane, "");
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
