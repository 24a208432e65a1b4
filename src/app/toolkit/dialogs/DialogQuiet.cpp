// The quiet scope's answer in place of a dialog.
#include "toolkit/dialogs/Dialogs.h"

namespace Tamsel {

std::optional<std::string> Dialogs::Quiet(QuietMessages* quiet, const std::string& id, const std::string& text)
{
    if (!quiet) {
        return std::nullopt;
    }
    quiet->Texts.push_back(text);
    return id == "output-warnings" ? "yes" : "cancel";
}

}
