// The tool column beside the workspace: the first tool pinned at the top, then the other tools and
// the alignment and distribution buttons in a list that scrolls by the wheel without a bar.
#include "mainwindow/tools/ToolColumn.h"

#include "commands/CommandTable.h"
#include "editor/StageEditor.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/tools/DrawingTools.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/layouts/DockLayout.h"
#include "toolkit/layouts/WrapLayout.h"
#include "toolkit/scrolling/UScroll.h"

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

ToolColumn::ToolColumn(ShellServices& services, DensityManager& density) : services_(services), density_(density)
{
}

bool ToolColumn::Built(const std::string& id)
{
    return id == "select" || id == "text" || id == "rectangle" || id == "oval" || id == "line" || id == "rotate"
        || id == "image" || id == "fill" || id == "barcode";
}

UButton* ToolColumn::Made(const std::string& key, UButton* button)
{
    button->setFixedSize(32, 32);
    buttons_[key] = button;
    button->installEventFilter(wheel_);
    return button;
}

QWidget* ToolColumn::Build(DrawingTools& drawing)
{
    UiContext& context = services_.Context();
    scroll_ = new UScroll(context, "editor.tools.scroll");
    wheel_ = new ToolColumnWheel(*scroll_);
    auto* column = new QWidget;
    list_ = new QVBoxLayout(column);
    list_->setContentsMargins(8, 8, 8, 8);
    list_->setSpacing(4);
    // The first tool stays in reach above the list however far the list scrolls.
    auto* frame = new QWidget;
    frame_ = new DockLayout(frame);
    for (const ToolDefinition& tool : CommandTable::Tools()) {
        const bool toggle = tool.Id == "select" || tool.Id == "rotate";
        const bool built = tool.Available && Built(tool.Id);
        const std::string caption = built ? tool.Help() : tool.Title + " — В разработке";
        UButton* button = Made(tool.Id, context.Button("editor.tools." + tool.Id, QString::fromStdString(caption),
            [this, &drawing, id = tool.Id] { services_.Run([&] { drawing.Run(id); }); }, tool.Icon, toggle ? "iconToggle" : "icon", "", 32));
        button->setProperty("inDevelopment", !built);
        if (frame_->count() == 0) {
            frame_->Add(button, DockSide::Top, {.Margins = {8, 4, 8, 4}, .Horizontal = ChildAlignment::Centre});
        } else {
            list_->addWidget(button, 0, Qt::AlignHCenter);
        }
    }
    buttons_.at("select")->SetSelected(true);
    UPanel* separator = context.Line("editor.tools.group-separator", false);
    separator->setFixedSize(36, 1);
    list_->addWidget(separator, 0, Qt::AlignHCenter);
    // One column of buttons, or pairs of narrower ones while the tools show captions.
    alignPanel_ = new QWidget;
    auto* alignments = new WrapLayout(alignPanel_);
    const auto align = [&](const std::string& key, UButton* button) {
        alignButtons_.push_back(Made(key, button));
        alignments->Add(button);
    };
    StageEditor& author = services_.Author();
    for (const AlignmentDefinition& row : CommandTable::Alignments()) {
        const std::string key = "align" + std::to_string(row.Alignment);
        align(key, context.Button("editor.tools." + key, QString::fromStdString(row.Title), [this, &author, mode = row.Alignment] {
            services_.Run([&] { author.Align(static_cast<Orvane::Editor::AlignMode>(mode)); });
        }, row.Icon, "icon", "", 32));
    }
    align("alignDistributeX", context.Button("editor.tools.alignDistributeX",
        QStringLiteral("Распределить по горизонтали: равные промежутки"),
        [this, &author] { services_.Run([&] { author.Distribute(true); }); }, "distribute-x", "icon", "", 32));
    align("alignDistributeY", context.Button("editor.tools.alignDistributeY",
        QStringLiteral("Распределить по вертикали: равные промежутки"),
        [this, &author] { services_.Run([&] { author.Distribute(false); }); }, "distribute-y", "icon", "", 32));
    alignPanel_->installEventFilter(wheel_);
    list_->addWidget(alignPanel_);
    list_->addStretch(1);

    scroll_->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    scroll_->SetVerticalPolicy(ScrollBarPolicy::Hidden);
    scroll_->SetContent(column);
    scroll_->viewport()->installEventFilter(wheel_);
    column->installEventFilter(wheel_);
    frame_->Add(scroll_, DockSide::Top);
    root_ = context.Panel("editor.tools.root", "Инструменты", frame, "");
    root_->setFixedWidth(48);
    // A scroll area asks for room for bars this one never shows; the list takes the column's width.
    scroll_->setFixedWidth(48);
    return root_;
}

}
