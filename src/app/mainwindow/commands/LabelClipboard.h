// Label objects copied, cut and pasted through the system clipboard in the program's own format,
// between tabs and between running copies of the program. A part of the main window: it reaches
// the label and the canvas through the window's services.
#pragma once

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <string>

namespace Tamsel {

class ShellServices;

// UI thread only; the services outlive the part.
class LabelClipboard {
public:
    explicit LabelClipboard(ShellServices& services);

    // "copy", "cut" or "paste", typed inspector values settled first; nothing for any other id,
    // without a document, for an empty selection or for a cut that takes a locked object. The same
    // data pasted again lands 2 mm further each time. Fails when the clipboard is unavailable,
    // holds none of the program's objects or the label changed while it was read.
    QCoro::Task<> Run(std::string id);

private:
    // The objects read from the clipboard put on the label in one edit, offset by the pastes of
    // the same data in a row, and selected; the canvas takes the focus.
    void Paste(const std::string& bytes);
    // The selection written to the clipboard, and taken off the label for a cut.
    void CopySelection(bool cut);

    ShellServices& services_;
    // What the last paste read and how many times in a row it was pasted.
    std::optional<std::string> lastPasted_;
    int pasteCount_ = 0;
    // Expires with the part: a clipboard read that returns after the window went changes nothing.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
