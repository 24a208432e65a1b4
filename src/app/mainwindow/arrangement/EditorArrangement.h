// The editor fitted to the window: the grid of the side panels around the workspace and the tool
// column, the panels as columns or one at a time as a drawer over the editor, their sections'
// folds and order, the density popup, and all of it kept in editor-layout.json. A part of the main
// window, which it reaches only through what it is given.
#pragma once

#include "appcore/shell/EditorLayoutModel.h"
#include "toolkit/context/UiEvent.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class DensityManager;
class EditorToolbar;
class GridLayout;
class Section;
class ShellServices;
class ToolColumn;
class UButton;
class UResize;

// UI thread only; what it is given outlives the part.
class EditorArrangement {
public:
    // What the part needs of the main window.
    struct Shell {
        // Typed inspector values settled before an open drawer closes: false keeps it open.
        std::function<QCoro::Task<bool>()> SettleBeforeDrawerCloses;
        // Runs after every change of the arrangement kept, and after it was read.
        std::function<void()> Kept;
    };

    EditorArrangement(ShellServices& services, DensityManager& density, EditorToolbar& toolbar, ToolColumn& tools,
        Shell shell);
    ~EditorArrangement();
    EditorArrangement(const EditorArrangement&) = delete;
    EditorArrangement& operator=(const EditorArrangement&) = delete;

    // --- Building, in this order ---

    // "Вернуться к холсту" at the top of a side panel; shown while the panel is a drawer.
    UButton* DrawerReturn(PanelSide side);
    // The grid of the left panel, its divider and splitter, the workspace beside the tool column,
    // the right splitter and the right panel.
    QWidget* Build(QWidget& left, QWidget& workspace, QWidget& tools, QWidget& right);
    // A section that folds and whose fold is kept; "left…" in the left panel, "nested.…" inside
    // another section, any other in the right panel.
    void AddSection(const std::string& key, Section& section);
    // editor-layout.json of the profile folder read and applied: folds, the right panel's order, the
    // toolbar's row, the columns; a damaged file shows once in the error line.
    void Load();
    // From here on the editor follows the window's size and density.
    void FollowWindow();

    // --- The arrangement kept ---

    const EditorLayout& Values() const noexcept { return model_->Values(); }
    // Makes one change of the arrangement, which the model saves; a failed save shows in the
    // error line, the change staying in force, and so does the store's backup warning.
    void Keep(const std::function<std::optional<std::string>(EditorLayoutModel&)>& change);
    void KeepSectionOpen(const std::string& key, bool open);
    // Sections by key.
    const std::map<std::string, Section*>& Sections() const noexcept { return sections_; }
    // The keys of the sections of one side panel (the right one: neither "left" nor "nested."), in
    // the order they stand in their panel.
    std::vector<std::string> OrderKeys(bool left) const;

    // --- Fitting the editor to the window ---

    // Lays the side panels, the tool column and the alignment buttons out for the window's size,
    // density and the user's wishes.
    void Arrange();
    // Side panels that fit as columns beside the canvas now: 0, 1 or 2.
    int DockCount() const noexcept { return docks_; }
    // The side panel shown over the editor as a drawer, none while none is.
    std::optional<PanelSide> OpenDrawer() const noexcept { return openDrawer_; }
    // The toolbar buttons' wish: a docked panel shows or hides, one that does not fit opens (or
    // closes) as a drawer, and with room for one column the panel asked for takes it.
    void TogglePanel(bool left);
    // Closes the open drawer; typed inspector values are settled first, or the drawer stays.
    QCoro::Task<> CloseDrawer();
    // The density popup: automatic, ordinary or compact, large hit areas, or the whole arrangement
    // set back.
    QCoro::Task<> RunDensity();

private:
    // Puts the panel's sections in the order given, when it names exactly the sections OrderKeys
    // gives and they share one holder; otherwise leaves them.
    void RestoreOrder(const std::vector<std::string>& order, bool left);
    // The arrangement before the window follows its size; after that, the editor's arrangement.
    void UpdateColumns();
    // A side panel in its column, as a drawer over the editor, or hidden; the columns are sized
    // before.
    void PlacePanel(PanelSide side, bool docked, bool drawer);
    // The splitter of the side released at the panel column's width.
    void Wanted(PanelSide side, double width);
    void WatchEscape();
    // "Сбросить расположение" once confirmed: the built-in arrangement, saved once.
    void ResetArrangement();
    bool Compact() const;

    ShellServices& services_;
    DensityManager& density_;
    EditorToolbar& toolbar_;
    ToolColumn& tools_;
    Shell shell_;
    std::unique_ptr<EditorLayoutModel> model_;
    std::map<std::string, Section*> sections_;
    GridLayout* grid_ = nullptr;
    GridLayout* centre_ = nullptr;
    QWidget* leftRoot_ = nullptr;
    QWidget* rightRoot_ = nullptr;
    UResize* leftResize_ = nullptr;
    UResize* rightResize_ = nullptr;
    UButton* leftReturn_ = nullptr;
    UButton* rightReturn_ = nullptr;
    bool adaptive_ = false;
    int docks_ = 2;
    // The first evaluation of the docks after the start knows no count before it.
    bool firstDockEvaluation_ = true;
    std::optional<PanelSide> openDrawer_;
    // The panel that takes the one column when only one fits.
    PanelSide dockedPreference_ = PanelSide::Right;
    UiEvent<QWidget*, bool>::Token densityToken_ = 0;
};

}
