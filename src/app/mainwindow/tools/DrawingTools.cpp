// The tools of the tool column at work and the elements drawn on the canvas.
#include "mainwindow/tools/DrawingTools.h"

#include "canvas/PaperCanvas.h"
#include "editor/StageEditor.h"
#include "mainwindow/barcodes/BarcodeKindPicker.h"
#include "mainwindow/inline/InlineTyping.h"
#include "mainwindow/inspector/AuthoringControls.h"
#include "mainwindow/inspector/LabelSection.h"
#include "mainwindow/placing/PictureInsertion.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/tools/CreatedElement.h"
#include "mainwindow/tools/ToolColumn.h"
#include "toolkit/context/ExceptionFence.h"

namespace Tamsel {

DrawingTools::DrawingTools(ShellServices& services, PictureInsertion& pictures, LabelSection& label,
    BarcodeKindPicker& kindPicker, AuthoringControls& authoring, InlineTyping& typing)
    : services_(services)
    , pictures_(pictures)
    , label_(label)
    , kindPicker_(kindPicker)
    , authoring_(authoring)
    , typing_(typing)
{
    services_.Canvas().CreationCompleted.Subscribe([this](const std::string& kind, const Orvane::Core::MmRect& rectangle) {
        // The lambda holds references to the event's arguments, so it relies on Run calling it
        // before returning.
        services_.Run([&] { AddCreated(kind, rectangle); });
    });
}

void DrawingTools::Run(const std::string& id)
{
    StageEditor& author = services_.Author();
    PaperCanvas& canvas = services_.Canvas();
    // Built also turns away unknown ids, so past the three dialog tools below only select, rotate,
    // text, rectangle, oval and line remain.
    if (author.Document()->CurrentShared() == nullptr || !ToolColumn::Built(id)) {
        return;
    }
    // Any earlier drawing kind is dropped first, so a dialog tool does not leave the canvas ready
    // to draw. The dialog tools return before SetRotateTool and leave the rotation choice as it
    // was.
    canvas.ChooseCreation(std::nullopt);
    UiContext& context = services_.Context();
    QWidget* window = &services_.Window();
    if (id == "image") {
        // The picker, then the picture: no creation drag.
        ExceptionFence::Guard(context, window, services_.Execute([this] { return pictures_.InsertFromPicker(); }));
        return;
    }
    if (id == "fill") {
        ExceptionFence::Guard(context, window, services_.Execute([this] { return label_.EditFill(); }));
        return;
    }
    if (id == "barcode") {
        ExceptionFence::Guard(context, window, services_.Execute([this] { return kindPicker_.RunTool(); }));
        return;
    }
    const bool creation = id != "select" && id != "rotate";
    if (creation) {
        canvas.ChooseCreation(id);
    }
    // Set for each tool that gets here, so "line" after "rotate" switches rotation off. Notify
    // comes last, when the creation kind and the rotation flag agree.
    author.SetRotateTool(id == "rotate");
    // Keys typed next go to the canvas, which the tool now acts on.
    canvas.setFocus(Qt::OtherFocusReason);
    author.Notify();
}

std::string DrawingTools::Current() const
{
    // The creation kind is asked first; the rotation flag decides only when nothing is being
    // drawn.
    if (const auto& kind = services_.Canvas().CreationKind()) {
        return *kind;
    }
    return services_.Author().RotateTool() ? "rotate" : "select";
}

void DrawingTools::AddCreated(const std::string& kind, const Orvane::Core::MmRect& rectangle)
{
    StageEditor& author = services_.Author();
    Orvane::Core::Json element = CreatedElement(author, kind, rectangle, services_.Canvas().CreatedLineRises());
    authoring_.ApplyWorkingColors(element);
    // push_back stores a copy, so the working colours have to be applied before this. Selecting
    // follows the edit, when the id already names an element of the document.
    author.Edit([&element](Orvane::Core::Json& document) { document["elements"].push_back(element); });
    const std::string id = element["id"].get<std::string>();
    author.Select(id);
    if (kind == "text") {
        typing_.BeginDrawn(id);
    }
}

}
