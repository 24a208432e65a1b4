// The tool column kept in line with the label and the window: the current tool, the buttons that
// may act, and the sizes for the density and the captions.
#include "mainwindow/tools/ToolColumn.h"

#include "commands/CommandTable.h"
#include "editor/StageEditor.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/toolbar/ShortCaptions.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/layouts/DockLayout.h"
#include "toolkit/layouts/WrapLayout.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/windows/density/DensityManager.h"

#include <QBoxLayout>

#include <optional>

namespace Tamsel {

void ToolColumn::ShowCurrent(const std::string& tool)
{
    for (const ToolDefinition& definition : CommandTable::Tools()) {
        buttons_.at(definition.Id)->SetSelected(definition.Id == tool);
    }
}

void ToolColumn::Enable(bool documentOpen)
{
    // Asked only when a button needs them: both walk the selection.
    std::optional<bool> framed;
    std::optional<std::size_t> participants;
    for (const auto& [key, button] : buttons_) {
        bool enabled = documentOpen && !button->property("inDevelopment").toBool();
        if (enabled && key.starts_with("alignDistribute")) {
            if (!participants) {
                participants = services_.Author().AlignmentParticipants().size();
            }
            enabled = *participants > 2;
        } else if (enabled && key.starts_with("align")) {
            if (!framed) {
                framed = services_.Author().Union(false).has_value();
            }
            enabled = *framed;
        }
        button->setEnabled(enabled);
    }
}

double ToolColumn::Arrange(bool compact, bool captions)
{
    // The alignments stand in pairs while captions show, and when in one line they would run past
    // the column's foot: the tools and the alignments together are taller than a laptop's editor.
    Lay(compact, captions, captions);
    if (!captions && !OneLineFits()) {
        Lay(compact, captions, true);
    }
    return root_->width();
}

void ToolColumn::Lay(bool compact, bool captions, bool pairs)
{
    const double tools = pairs ? PairedWidth : density_.LargeHits() ? (compact ? 48 : 56) : (compact ? 40 : 48);
    root_->setFixedWidth(static_cast<int>(tools));
    // A scroll area asks for room for bars this one never shows; the list takes the column's width.
    scroll_->setFixedWidth(static_cast<int>(tools));

    const int spacing = compact ? 2 : 4;
    const int side = pairs ? PairedSide : compact ? 4 : 8;
    list_->setSpacing(spacing);
    list_->setContentsMargins(side, spacing, side, compact ? 4 : 8);
    const int selectGap = compact ? 4 : 8;
    const int selectSide = captions ? 0 : selectGap;
    frame_->SetPlacement(buttons_.at("select"),
        {.Margins = {selectSide, selectGap, selectSide, 0}, .Horizontal = ChildAlignment::Centre});

    // In pairs the density rules make the alignment buttons 28 wide.
    alignPanel_->setProperty("tag", pairs ? QStringLiteral("align-pairs") : QString());
    auto& alignments = static_cast<WrapLayout&>(*alignPanel_->layout());
    for (std::size_t i = 0; i < alignButtons_.size(); ++i) {
        UButton* button = alignButtons_[i];
        const bool last = i + 1 == alignButtons_.size();
        const QMargins margins = pairs ? QMargins(0, 0, i % 2 == 0 ? 2 : 0, 2) : QMargins(0, 0, 0, last ? 0 : spacing);
        alignments.SetPlacement(button, {.Margins = margins});
        density_.ApplyMetric(*button, compact);
    }
}

bool ToolColumn::OneLineFits() const
{
    // The list as it would stand at the width just fixed (the column takes it at its next layout),
    // against the room below the pinned tool.
    return list_->totalHeightForWidth(scroll_->minimumWidth()) <= scroll_->height();
}

void ToolColumn::ApplyCaptions(bool on)
{
    for (const auto& [key, button] : buttons_) {
        ShortCaptions::Apply(*button, on, density_);
    }
}

}
