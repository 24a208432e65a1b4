// The tool column beside the workspace: the first tool pinned at the top, then the other tools and
// the alignment and distribution buttons in a list that scrolls by the wheel without a bar; which
// tool shows as current, which buttons may act, and their sizes for the density and the captions.
// A part of the main window, which it reaches only through what it is given.
#pragma once

#include <map>
#include <string>
#include <vector>

class QBoxLayout;
class QWidget;

namespace Tamsel {

class DockLayout;
class DensityManager;
class DrawingTools;
class ShellServices;
class UButton;
class UScroll;

// UI thread only; the services and the density outlive the part.
class ToolColumn {
public:
    ToolColumn(ShellServices& services, DensityManager& density);

    // Whether the program makes the tool yet: the symbol tool opens a window that comes later.
    static bool Built(const std::string& id);

    // The column, made once; a tool button runs its tool on `drawing`, which is made after the
    // column and outlives it.
    QWidget* Build(DrawingTools& drawing);
    // The buttons by key: the tools by their ids, "align0".."align7" and the two distribution buttons.
    const std::map<std::string, UButton*>& Buttons() const noexcept { return buttons_; }

    // The tool's button selected, the others not.
    void ShowCurrent(const std::string& tool);
    // Without a label nothing acts; with one, the tools that are built, the alignments while the
    // selection has a frame, the distributions for more than two participants.
    void Enable(bool documentOpen);
    // Sized for the density and the captions, the alignments in pairs while captions show or while
    // in one line they would not fit the column's height; the column's width, which its grid
    // column takes.
    double Arrange(bool compact, bool captions);
    // Short captions under the buttons while `on`.
    void ApplyCaptions(bool on);

private:
    // The column's width while the alignments stand in pairs, and the list's side margins then.
    static constexpr double PairedWidth = 68;
    static constexpr int PairedSide = 5;

    UButton* Made(const std::string& key, UButton* button);
    // The sizes for the density and the captions, the alignments in pairs or in one line.
    void Lay(bool compact, bool captions, bool pairs);
    // The alignments in one line leave every button above the column's foot.
    bool OneLineFits() const;

    ShellServices& services_;
    DensityManager& density_;
    std::map<std::string, UButton*> buttons_;
    std::vector<UButton*> alignButtons_;
    QObject* wheel_ = nullptr;
    QWidget* root_ = nullptr;
    UScroll* scroll_ = nullptr;
    DockLayout* frame_ = nullptr;
    QBoxLayout* list_ = nullptr;
    QWidget* alignPanel_ = nullptr;
};

}
