// The tool column beside the workspace: the first tool pinned at the top, then the other tools and
// the alignment and distribution buttons in a list that scrolls by the wheel without a bar.
#include "mainwindow/TamselShell.h"

#include "commands/CommandTable.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/layouts/DockLayout.h"
#include "toolkit/layouts/WrapLayout.h"

#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace Tamsel {
namespace {

// A wheel notch moves the column 40 units, heard before anything inside it, and taken only when
// the column is taller than its viewport.
class ToolColumnWheel final : public QObject {
public:
    explicit ToolColumnWheel(UScroll& scroll) : QObject(&scroll), scroll_(scroll) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel) {
            return QObject::eventFilter(watched, event);
        }
        QScrollBar& bar = *scroll_.verticalScrollBar();
        if (bar.maximum() <= 0) {
            return false;
        }
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int step = static_cast<int>(-wheel->angleDelta().y() / 120.0 * 40);
        bar.setValue(std::clamp(bar.value() + step, bar.minimum(), bar.maximum()));
        event->accept();
        return true;
    }

private:
    UScroll& scroll_;
};

}

QWidget* TamselShell::BuildToolColumn()
{
    toolScroll_ = new UScroll(context_, "editor.tools.scroll");
    auto* wheel = new ToolColumnWheel(*toolScroll_);
    auto* column = new QWidget;
    toolList_ = new QVBoxLayout(column);
    toolList_->setContentsMargins(8, 8, 8, 8);
    toolList_->setSpacing(4);
    const auto made = [&](const std::string& key, UButton* button) {
        button->setFixedSize(32, 32);
        toggleButtons_[key] = button;
        button->installEventFilter(wheel);
        return button;
    };
    // The first tool stays in reach above the list however far the list scrolls.
    auto* frame = new QWidget;
    toolFrame_ = new DockLayout(frame);
    for (const ToolDefinition& tool : CommandTable::Tools()) {
        const bool toggle = tool.Id == "select" || tool.Id == "rotate";
        const bool built = tool.Available && ToolBuilt(tool.Id);
        const std::string caption = built ? tool.Help() : tool.Title + " — В разработке";
        UButton* button = made(tool.Id, context_.Button("editor.tools." + tool.Id, QString::fromStdString(caption),
            [this, id = tool.Id] { Run([&] { RunTool(id); }); }, tool.Icon, toggle ? "iconToggle" : "icon", "", 32));
        button->setProperty("inDevelopment", !built);
        if (toolFrame_->count() == 0) {
            toolFrame_->Add(button, DockSide::Top, {.Margins = {8, 4, 8, 4}, .Horizontal = ChildAlignment::Centre});
        } else {
            toolList_->addWidget(button, 0, Qt::AlignHCenter);
        }
    }
    toggleButtons_.at("select")->SetSelected(true);
    UPanel* separator = context_.Line("editor.tools.group-separator", false);
    separator->setFixedSize(36, 1);
    toolList_->addWidget(separator, 0, Qt::AlignHCenter);
    // One column of buttons, or pairs of narrower ones while the tools show captions.
    alignPanel_ = new QWidget;
    auto* alignments = new WrapLayout(alignPanel_);
    const auto align = [&](const std::string& key, UButton* button) {
        alignButtons_.push_back(made(key, button));
        alignments->Add(button);
    };
    for (const AlignmentDefinition& row : CommandTable::Alignments()) {
        const std::string key = "align" + std::to_string(row.Alignment);
        align(key, context_.Button("editor.tools." + key, QString::fromStdString(row.Title), [this, mode = row.Alignment] {
            Run([&] { author_.Align(static_cast<Orvane::Editor::AlignMode>(mode)); });
        }, row.Icon, "icon", "", 32));
    }
    align("alignDistributeX", context_.Button("editor.tools.alignDistributeX",
        QStringLiteral("Распределить по горизонтали: равные промежутки"),
        [this] { Run([&] { author_.Distribute(true); }); }, "distribute-x", "icon", "", 32));
    align("alignDistributeY", context_.Button("editor.tools.alignDistributeY",
        QStringLiteral("Распределить по вертикали: равные промежутки"),
        [this] { Run([&] { author_.Distribute(false); }); }, "distribute-y", "icon", "", 32));
    alignPanel_->installEventFilter(wheel);
    toolList_->addWidget(alignPanel_);
    toolList_->addStretch(1);

    toolScroll_->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    toolScroll_->SetVerticalPolicy(ScrollBarPolicy::Hidden);
    toolScroll_->SetContent(column);
    toolScroll_->viewport()->installEventFilter(wheel);
    column->installEventFilter(wheel);
    toolFrame_->Add(toolScroll_, DockSide::Top);
    auto* root = context_.Panel("editor.tools.root", "Инструменты", frame, "");
    root->setFixedWidth(48);
    // A scroll area asks for room for bars this one never shows; the list takes the column's width.
    toolScroll_->setFixedWidth(48);
    toolsRoot_ = root;
    return root;
}

}
