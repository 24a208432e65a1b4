// The barcode check before an output, with its two dialogs.
#include "mainwindow/output/OutputPreflight.h"

#include "appcore/preflight/BarcodePreflight.h"
#include "core/json/Json.h"
#include "toolkit/dialogs/Dialogs.h"

#include <utility>

namespace Tamsel {

// Collects barcode findings for the documents, turns them into error and warning texts, and puts
// those to the user in a dialog. Both entry points end in the same dialog step: errors are shown
// and refuse the output, warnings alone need a confirmation, and with neither the answer is yes
// without a dialog. Warnings are dropped beforehand when they are not to be asked.
OutputPreflight::OutputPreflight(UiContext& context, Services services)
    : context_(context), services_(std::move(services))
{
}

std::vector<BarcodeIssue> OutputPreflight::Findings(const DocumentPtr& document, std::int32_t dpi) const
{
    return *BarcodePreflight::Issues(document, dpi, services_.Shaper);
}

QWidget* OutputPreflight::Owner(QWidget* given) const { return given != nullptr ? given : services_.DefaultOwner(); }

QCoro::Task<bool> OutputPreflight::Show(QWidget* owner, OutputIssues::Texts texts)
{
    if (!texts.Errors.empty()) {
        co_await Dialogs::Message(context_, owner, Dialogs::WithList(std::string(OutputIssues::ErrorsText), texts.Errors),
            std::nullopt, "Понятно");
        co_return false;
    }
    if (texts.Warnings.empty()) {
        co_return true;
    }
    co_return co_await Dialogs::Confirm(context_, owner, "output-warnings",
        Dialogs::WithList(std::string(OutputIssues::WarningsText), texts.Warnings), "Продолжить");
}

QCoro::Task<bool> OutputPreflight::Single(
    DocumentPtr document, QWidget* owner, bool askWarnings, std::optional<std::int32_t> dpi)
{
    OutputIssues::Texts texts = OutputIssues::Single(*document, Findings(document, dpi.value_or(services_.Dpi())));
    // Both switches must be on for a question. Only the warnings are cleared, so errors still
    // block with either switch off.
    if (!askWarnings || !services_.AskWarnings()) {
        texts.Warnings.clear();
    }
    co_return co_await Show(Owner(owner), std::move(texts));
}

QCoro::Task<bool> OutputPreflight::Sequence(std::vector<DocumentPtr> documents, QWidget* owner,
    std::optional<std::int32_t> dpi, bool numbered, OutputIssues::Accepted* accepted)
{
    const std::int32_t resolution = dpi.value_or(services_.Dpi());
    // Positions count from 1, hence the step back to index the vector: position 1 reads
    // documents[0].
    OutputIssues::Texts texts = OutputIssues::Sequence(documents,
        [&](std::size_t position) { return Findings(documents[position - 1], resolution); }, numbered, accepted);
    if (!services_.AskWarnings()) {
        texts.Warnings.clear();
    }
    // Copied because the texts are moved into Show, while the set may grow only after a yes.
    const std::vector<std::string> asked = texts.Warnings;
    const bool go = co_await Show(Owner(owner), std::move(texts));
    if (go && accepted != nullptr) {
        accepted->insert(asked.begin(), asked.end());
    }
    co_return go;
}

}
