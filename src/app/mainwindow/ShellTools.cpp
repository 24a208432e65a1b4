// The tools of the tool column and the drawn creations.
#include "mainwindow/TamselShell.h"

#include "canvas/CanvasScrollHost.h"
#include "canvas/PaperCanvas.h"
#include "mainwindow/barcodes/BarcodeKindPicker.h"
#include "mainwindow/CreatedElement.h"
#include "mainwindow/inspector/AuthoringControls.h"
#include "mainwindow/inspector/LabelSection.h"
#include "mainwindow/tools/ToolColumn.h"
#include "mainwindow/placing/PictureInsertion.h"
#include "mainwindow/inline/InlineTyping.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/scrolling/UScroll.h"

namespace Tamsel {

// Does nothing without an open document or for a tool that is not built. The picture, fill and
// barcode tools start a task and return; the others set the state of the canvas and the editor.
void TamselShell::RunTool(const std::string& id)
{
    if (author_.Document()->CurrentShared() == nullptr || !ToolColumn::Built(id)) {
        return;
    }
    // Dropped before the branches, so a shape chosen earlier is not still waiting to be drawn when
    // the picture, fill or barcode tool takes over.
    canvas_->ChooseCreation(std::nullopt);
    if (id == "image") {
        // The picker, then the picture: no creation drag.
        ExceptionFence::Guard(context_, this, Execute([this] { return pictures_->InsertFromPicker(); }));
        return;
    }
    if (id == "fill") {
        ExceptionFence::Guard(context_, this, Execute([this] { return label_->EditFill(); }));
        return;
    }
    if (id == "barcode") {
        ExceptionFence::Guard(context_, this, Execute([this] { return kindPicker_->RunTool(); }));
        return;
    }
    const bool creation = id != "select" && id != "rotate";
    if (creation) {
        canvas_->ChooseCreation(id);
    }
    // Set on each pass through here, so choosing any tool but "rotate" on this path also turns
    // rotation off.
    author_.SetRotateTool(id == "rotate");
    // Keys typed next go to the canvas, which the tool now acts on.
    canvas_->setFocus(Qt::OtherFocusReason);
    author_.Notify();
}

// The element is completed before the edit, colours included, so adding it is a single edit.
// Selection comes after the edit because the id has to be in the document first, and a new text is
// then opened for typing at once.
void TamselShell::AddCreated(const std::string& kind, const Orvane::Core::MmRect& rectangle)
{
    Orvane::Core::Json element = CreatedElement(author_, kind, rectangle, canvas_->CreatedLineRises());
    authoring_->ApplyWorkingColors(element);
    author_.Edit([&element](Orvane::Core::Json& document) { document["elements"].push_back(element); });
    const std::string id = element["id"].get<std::string>();
    author_.Select(id);
    if (kind == "text") {
        typing_->BeginDrawn(id);
    }
}

}
