// The tools of the tool column, the drawn creations, and the view switches of the toolbar.
#include "mainwindow/TamselShell.h"

#include "canvas/CanvasScrollHost.h"
#include "canvas/PaperCanvas.h"
#include "mainwindow/CreatedElement.h"
#include "toolkit/controls/UScroll.h"

namespace Tamsel {

void TamselShell::RunTool(const std::string& id)
{
    if (author_.Document()->CurrentShared() == nullptr) {
        return;
    }
    canvas_->ChooseCreation(std::nullopt);
    if (id == "fill") {
        AddLabelFill();
        return;
    }
    const bool creation = id != "select" && id != "rotate";
    if (creation) {
        canvas_->ChooseCreation(id);
    }
    author_.SetRotateTool(id == "rotate");
    // Keys typed next go to the canvas, which the tool now acts on.
    canvas_->setFocus(Qt::OtherFocusReason);
    author_.Notify();
}

void TamselShell::AddLabelFill()
{
    Orvane::Core::Json fill = author_.NewElement("ziverFill");
    const auto& label = author_.Document()->CurrentShared()->at("ziver");
    fill["xMM"] = 0;
    fill["yMM"] = 0;
    fill["widthMM"] = label.value("widthMM", 0.0);
    fill["heightMM"] = label.value("heightMM", 0.0);
    // Beneath everything already on the label.
    author_.Edit([&fill](Orvane::Core::Json& document) {
        auto& elements = document["elements"];
        elements.insert(elements.begin(), fill);
    });
    author_.Select(fill["id"].get<std::string>());
}

void TamselShell::AddCreated(const std::string& kind, const Orvane::Core::MmRect& rectangle)
{
    const Orvane::Core::Json element = CreatedElement(author_, kind, rectangle, canvas_->CreatedLineRises());
    author_.Edit([&element](Orvane::Core::Json& document) { document["elements"].push_back(element); });
    author_.Select(element["id"].get<std::string>());
}

void TamselShell::ToggleRulers()
{
    canvas_->SetRulers(!canvas_->Rulers());
    SettingsSave();
}

void TamselShell::ToggleGrid()
{
    canvas_->SetGrid(!canvas_->Grid());
    SettingsSave();
}

}
