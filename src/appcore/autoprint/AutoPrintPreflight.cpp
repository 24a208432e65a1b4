// The quiet barcode check of an unattended print.
#include "appcore/autoprint/AutoPrintPreflight.h"

#include "appcore/output/OutputIssues.h"
#include "appcore/preflight/BarcodePreflight.h"
#include "rendering/session/TextShaper.h"

#include <memory>

namespace Tamsel {

std::optional<std::string> AutoPrintPreflight::Check(std::int32_t count, const DocumentOf& label, std::int32_t dpi)
{
    // The calling thread's own shaper: the check runs on the print's worker.
    const auto shaper = std::make_shared<TextShaper>();
    Orvane::Core::DocumentFields::DocumentPtr current;
    const OutputIssues::Texts texts = OutputIssues::Sequence(
        static_cast<std::size_t>(count),
        [&label, &current](std::size_t position) {
            current = label(static_cast<std::int32_t>(position - 1));
            return current;
        },
        [&current, dpi, &shaper](std::size_t) { return *BarcodePreflight::Issues(current, dpi, shaper); }, true);
    if (texts.Errors.empty()) {
        return std::nullopt;
    }
    // The dialog's lines, as the print's result gives them: on one line.
    std::string text(OutputIssues::ErrorsText);
    for (const std::string& error : texts.Errors) {
        text += " " + error;
    }
    return text;
}

}
