// The diagnostics report "Диагностика": the self-checks' six lines shown over the owner window.
#pragma once

#include "diagnostics/DiagnosticPrinter.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class TextShaper;
class UiContext;

class DiagnosticsWindow {
public:
    DiagnosticsWindow() = delete;

    // The five checks of a new sample label on the UI thread, in order, then the printer line,
    // whose step runs on a worker while the UI thread goes on. A failure to build the sample fails
    // the task; the checks and the printer step report their own failures in their lines.
    static QCoro::Task<std::vector<std::string>> Report(
        std::shared_ptr<TextShaper> shaper, DiagnosticPrinterSources printer);

    // The report's lines joined by "\n" in the choice dialog "diagnostics" titled "Диагностика"
    // over the owner, with the one answer "Закрыть"; completes when it is closed.
    static QCoro::Task<> Show(UiContext& context, QWidget* owner, std::shared_ptr<TextShaper> shaper,
        DiagnosticPrinterSources printer = DiagnosticPrinterSources::Program());
};

}
