// The editor arrangement the main window shows, and the layout file it is kept in: every change
// the user makes is set here first and then saved.
#pragma once

#include "appcore/shell/EditorLayout.h"
#include "appcore/shell/LayoutFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

enum class PanelSide { Left, Right };
enum class PanelDensity { Ordinary, Compact };

// UI thread only; one per main window. Each setter keeps its change in force even when the save
// fails, and lets the failure through for the window's error report (LayoutFile::Save). What a
// setter returns is the store's backup warning for the status line, none when all went well.
class EditorLayoutModel {
public:
    explicit EditorLayoutModel(std::string path);

    // Once, as the window is built; a failure to show once in the status line when the file did
    // not load (the defaults are then in force).
    std::optional<LayoutLoadFailure> Load();

    const EditorLayout& Values() const noexcept { return values_; }
    bool Writable() const noexcept { return file_.Writable(); }

    // A side panel shown or hidden by the user.
    std::optional<std::string> SetPanelVisible(PanelSide side, bool visible);
    // A splitter released: the width is clamped to the range of the side and density.
    std::optional<std::string> SetPanelWidth(PanelSide side, PanelDensity density, double width);
    // One section folded or unfolded; std::invalid_argument for a key that is no section.
    std::optional<std::string> SetSectionOpen(std::string_view key, bool open);
    // Every section of one side panel folded or unfolded at once.
    std::optional<std::string> SetPanelSectionsOpen(PanelSide side, bool open);
    // The right panel's groups after a drag; std::invalid_argument unless a permutation of them.
    std::optional<std::string> SetRightOrder(std::vector<std::string> order);
    // The data panel's blocks after a reorder; std::invalid_argument unless a permutation of them.
    std::optional<std::string> SetLeftBlocks(std::vector<std::string> order);
    // The toolbar row as the window captured it after a customisation.
    std::optional<std::string> SetToolbar(std::vector<ToolbarButtonState> toolbar);
    // "Сбросить расположение": the built-in widths, panels, folds and order of the right panel, in
    // one save; the block order and the toolbar list stay.
    std::optional<std::string> Reset();

private:
    std::optional<std::string> Save() { return file_.Save(values_); }

    LayoutFile file_;
    EditorLayout values_;
};

}
