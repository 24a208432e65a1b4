// QR codes whose text is made in the template dialog (authoring/QrTemplateDialog): a new one put on
// the label, or the text of one already there made again in the same form. A part of the main
// window: the dialog changes nothing; the label is edited after it closes, and only when nothing
// changed meanwhile.
#pragma once

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <string>

namespace Tamsel {

class ShellServices;

// UI thread only; the services outlive the part.
class QrTemplates {
public:
    explicit QrTemplates(ShellServices& services);

    // A new QR code made in the dialog, put on the label and selected, with the select tool back.
    QCoro::Task<> Add();
    // The text of the QR code made again in the dialog; nothing for a locked or hidden code, for
    // another kind, or when the code or the label changed while the dialog stood.
    QCoro::Task<> Edit(std::string elementId);

private:
    // The template dialog; the text it built, or none when it was cancelled.
    QCoro::Task<std::optional<std::string>> Ask(std::optional<std::string> initial, std::string confirm);

    ShellServices& services_;
    // Expires with the part: a dialog that returns after the window went changes nothing.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
