// The three warnings before a print: texts that will not print whole, one barcode on several
// products, empty field values. Each is asked only while the settings ask for warnings, and a
// print-queue run does not ask again what it already accepted.
#pragma once

#include "appcore/output/OutputIssues.h"
#include "core/document/DocumentFields.h"

#include <qcoro/qcorotask.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class TextShaper;
class UiContext;

// UI thread only; the context outlives it.
class PrintWarnings {
public:
    using DocumentPtr = Orvane::Core::DocumentFields::DocumentPtr;

    struct Services {
        std::function<QWidget*()> Owner;
        // The settings' "outputWarnings".
        std::function<bool()> Enabled;
        // The accepted warnings of the print-queue run in progress, or null.
        std::function<OutputIssues::Accepted*()> QueueRun;
        // The texts of the label's repeated barcodes and of its empty values in its chosen table.
        std::function<std::vector<std::string>(const Orvane::Core::Json& document)> DuplicateNotes;
        std::function<std::vector<std::string>(const Orvane::Core::Json& document)> EmptyNotes;
        std::shared_ptr<TextShaper> Shaper;
    };

    // The most documents the text check fills and fits, and the texts a question lists.
    static constexpr std::size_t MostCheckedDocuments = 500;
    static constexpr std::size_t ListedTexts = 8;

    PrintWarnings(UiContext& context, Services services);

    // True: go on. "text-fit" for the texts cut or past the label's edges of the first 500 distinct
    // documents, filled at the print clock with the counters' current numbers.
    QCoro::Task<bool> ConfirmTextFit(std::vector<DocumentPtr> documents);
    QCoro::Task<bool> ConfirmDuplicateBarcodes(DocumentPtr document);
    QCoro::Task<bool> ConfirmEmptyValues(DocumentPtr document);

    // The texts that do not fit, each once, of the first 500 distinct documents.
    std::vector<std::string> TextFitProblems(const std::vector<DocumentPtr>& documents) const;
    // The message with the first eight texts under it and "и ещё N" for the rest.
    static std::string Listed(const std::string& message, const std::vector<std::string>& texts);

private:
    QCoro::Task<bool> Ask(std::string id, std::string message, std::string yes, std::vector<std::string> texts);

    UiContext& context_;
    Services services_;
};

}
