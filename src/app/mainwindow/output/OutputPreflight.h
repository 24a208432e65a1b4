// The barcode check before an output: errors block with their list, warnings are asked about
// when the settings say so. One label, or a sequence of labels in output order.
#pragma once

#include "appcore/output/OutputIssues.h"
#include "core/document/DocumentFields.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace Tamsel {

class TextShaper;
class UiContext;

// UI thread only; the context outlives it.
class OutputPreflight {
public:
    using DocumentPtr = Orvane::Core::DocumentFields::DocumentPtr;

    struct Services {
        // The window the dialogs open over when the caller names none.
        std::function<QWidget*()> DefaultOwner;
        // The settings' "outputWarnings".
        std::function<bool()> AskWarnings;
        // The resolution when the caller names none: the settings' "qualityDPI" unless 0, else the
        // label printer's.
        std::function<std::int32_t()> Dpi;
        std::shared_ptr<TextShaper> Shaper;
    };

    OutputPreflight(UiContext& context, Services services);

    // True when the label may go out. Errors show "Печать и экспорт недоступны…" with their list
    // and give false; with askWarnings and warnings on, any finding asks "output-warnings".
    QCoro::Task<bool> Single(DocumentPtr document, QWidget* owner, bool askWarnings, std::optional<std::int32_t> dpi);
    // The same for labels in output order: each text once, errors prefixed with the label's
    // position when numbered, the walk ending at the first label with an error. Warnings of a
    // print-queue run's accepted set are not asked again, and those confirmed join it.
    QCoro::Task<bool> Sequence(std::vector<DocumentPtr> documents, QWidget* owner, std::optional<std::int32_t> dpi,
        bool numbered, OutputIssues::Accepted* accepted = nullptr);

private:
    std::vector<BarcodeIssue> Findings(const DocumentPtr& document, std::int32_t dpi) const;
    QWidget* Owner(QWidget* given) const;
    QCoro::Task<bool> Show(QWidget* owner, OutputIssues::Texts texts);

    UiContext& context_;
    Services services_;
};

}
