// How the user arranged the editor window: side panel widths and visibility, open sections, the
// orders of the right panel's sections and of the left data-panel blocks, and the toolbar list;
// editor-layout.json is only its stored copy.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

// A width in device-independent pixels that a splitter may give a docked side panel.
struct PanelWidthRange {
    double min;
    double max;

    double Clamp(double width) const;
};

inline constexpr PanelWidthRange LeftWidthRange {180, 420};
inline constexpr PanelWidthRange RightWidthRange {180, 370};
inline constexpr PanelWidthRange CompactLeftWidthRange {200, 300};
inline constexpr PanelWidthRange CompactRightWidthRange {240, 320};

struct EditorSectionKey {
    std::string_view key;
    bool openAtStart;
};

// The window's collapsible sections in registration order. "left" keys are in the left panel,
// "nested." ones inside the sheet section, the rest are the right panel's inspector groups.
inline constexpr std::array<EditorSectionKey, 9> EditorSectionKeys {{
    {"left.sheet", true},
    {"left.layers", true},
    {"ziver", false},
    {"transform", true},
    {"graphics", false},
    {"text", false},
    {"barcode", true},
    {"nested.sheet.parameters", false},
    {"nested.sheet.used", false},
}};

// The data panel's blocks, top to bottom, as built.
inline constexpr std::array<std::string_view, 3> LeftBlockKeys {"left.integrations", "left.variables", "left.layers"};

struct SectionFold {
    std::string key;
    bool open;

    friend bool operator==(const SectionFold&, const SectionFold&) = default;
};

struct ToolbarButtonState {
    // The button's element id, such as "editor.toolbar.save".
    std::string id;
    bool visible;

    friend bool operator==(const ToolbarButtonState&, const ToolbarButtonState&) = default;
};

// Whether a section key belongs to the right panel's reorderable groups.
bool RightPanelSection(std::string_view key);

// The defaults are what the window holds before the layout file is read, and what a reset restores
// (the block order and the toolbar list excepted).
struct EditorLayout {
    double left = 270;
    double right = 370;
    double compactLeft = 220;
    double compactRight = 280;
    // The user's wish to see each panel; the arrangement may still hide one in a narrow window.
    bool leftVisible = true;
    bool rightVisible = true;
    // Every section of EditorSectionKeys, in that order.
    std::vector<SectionFold> sections = BuiltInSections();
    // The right panel's groups top to bottom: the keys of RightPanelSection.
    std::vector<std::string> rightOrder = BuiltInRightOrder();
    // A permutation of LeftBlockKeys.
    std::vector<std::string> leftBlocks = BuiltInLeftBlocks();
    // The toolbar row as last stored, kept exactly, hidden and unknown buttons included; empty
    // means the built-in row.
    std::vector<ToolbarButtonState> toolbar;

    static std::vector<SectionFold> BuiltInSections();
    static std::vector<std::string> BuiltInRightOrder();
    static std::vector<std::string> BuiltInLeftBlocks();

    friend bool operator==(const EditorLayout&, const EditorLayout&) = default;
};

}
