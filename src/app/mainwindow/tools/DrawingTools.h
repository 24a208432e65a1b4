// The tools of the tool column at work: the tool chosen (a kind the canvas draws, rotation or
// selection; the picture, fill and barcode tools open their dialogs at once), the tool shown as
// current, and the element a drawing on the canvas adds to the label. A part of the main window: it
// reaches the label, the canvas and the window through the services.
#pragma once

#include "core/measures/MmRect.h"

#include <string>

namespace Tamsel {

class AuthoringControls;
class BarcodeKindPicker;
class InlineTyping;
class LabelSection;
class PictureInsertion;
class ShellServices;

// UI thread only; the services and the parts it is given outlive it.
class DrawingTools {
public:
    // Hears the canvas's finished drawings.
    DrawingTools(ShellServices& services, PictureInsertion& pictures, LabelSection& label, BarcodeKindPicker& kindPicker,
        AuthoringControls& authoring, InlineTyping& typing);

    // The tool of the tool table with the id: a creation kind of the canvas, rotation or selection;
    // nothing without a document or for a tool not built yet.
    void Run(const std::string& id);
    // The tool shown as current: the canvas's creation kind, else "rotate" or "select".
    std::string Current() const;

private:
    // The element filling the drawn rectangle, in the working colours, added and selected; a text
    // is typed on at once.
    void AddCreated(const std::string& kind, const Orvane::Core::MmRect& rectangle);

    ShellServices& services_;
    PictureInsertion& pictures_;
    LabelSection& label_;
    BarcodeKindPicker& kindPicker_;
    AuthoringControls& authoring_;
    InlineTyping& typing_;
};

}
