// The left panel of the main window: the "Слои" section with the layers list, the title that folds
// or unfolds the panel's sections, and the way back to the canvas while the panel is a drawer. A
// part of the main window, which it reaches only through what it is given.
#pragma once

#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace Tamsel {

class DensityManager;
class EditorArrangement;
class LayersList;
class RecycledRowsPanel;
class ShellServices;

// UI thread only; what it is given outlives the part, whose list goes before the window's controls.
class LayersPanel {
public:
    // What the part needs of the main window.
    struct Shell {
        // The typed inspector values applied before a row's click changes the selection.
        std::function<void()> ApplyFields;
        // The tab and load generation of the label the editor shows.
        std::function<std::string()> WorkspaceId;
    };

    LayersPanel(ShellServices& services, DensityManager& density, EditorArrangement& arrangement, Shell shell);
    ~LayersPanel();
    LayersPanel(const LayersPanel&) = delete;
    LayersPanel& operator=(const LayersPanel&) = delete;

    // The panel, made once; its sections join the arrangement.
    QWidget* Build();
    // The rows brought into line with the label the editor shows.
    void Refresh();
    // Ends a row drag in progress without restacking; nothing when none is. Every cancel of the
    // window's input modes runs it.
    void CancelDrag();
    // What the rows show as last built.
    const std::string& Key() const noexcept;
    // The widget is the list's viewer or lies inside it: its rows panel, a row, a row's button.
    bool Holds(const QWidget& widget) const;

private:
    ShellServices& services_;
    DensityManager& density_;
    EditorArrangement& arrangement_;
    Shell shell_;
    QPointer<QWidget> view_;
    RecycledRowsPanel* rows_ = nullptr;
    std::unique_ptr<LayersList> list_;
};

}
