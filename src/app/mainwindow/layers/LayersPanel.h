// The layers block of the main window's left side bar: the "Слои" section with the layers list. A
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
class Section;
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

    // A few rows of the list show however much the blocks above it take.
    static constexpr int MinimumListHeight = 200;

    // The section, made once and joined to the arrangement; the data panel places it.
    Section& Build();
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
