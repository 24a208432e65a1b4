// Running the report and showing it in the toolkit's choice dialog.
#include "diagnostics/DiagnosticsWindow.h"

#include "diagnostics/DiagnosticChecks.h"
#include "localization/UiLanguage.h"
#include "toolkit/context/OnWorker.h"
#include "toolkit/dialogs/Dialogs.h"

#include <qcoro/qcorofuture.h>

#include <exception>
#include <utility>

namespace Tamsel {

namespace {

// Made outside the coroutine: g++ 12 mishandles lambdas that capture by value inside one.
QFuture<DiagnosticPrinter::Outcome> ExamineOnWorker(std::shared_ptr<const DiagnosticPrinterSources> sources)
{
    return OnWorker([sources = std::move(sources)] { return DiagnosticPrinter::Examine(*sources); });
}

std::string JoinedLines(const std::vector<std::string>& lines)
{
    std::string joined;
    for (const std::string& line : lines) {
        joined += (joined.empty() ? "" : "\n") + line;
    }
    return joined;
}

}

QCoro::Task<std::vector<std::string>> DiagnosticsWindow::Report(
    std::shared_ptr<TextShaper> shaper, DiagnosticPrinterSources printer)
{
    const Orvane::Core::Json sample = DiagnosticChecks::Sample(shaper);
    std::vector<std::string> lines = DiagnosticChecks::Lines(sample, shaper);

    DiagnosticPrinter::Outcome outcome;
    try {
        outcome = co_await ExamineOnWorker(std::make_shared<const DiagnosticPrinterSources>(std::move(printer)));
    } catch (...) {
        // The workers refused the step (the program is ending): the printer line says so.
        outcome.Failure = std::current_exception();
    }
    lines.push_back(DiagnosticPrinter::Line(outcome));
    co_return lines;
}

QCoro::Task<> DiagnosticsWindow::Show(
    UiContext& context, QWidget* owner, std::shared_ptr<TextShaper> shaper, DiagnosticPrinterSources printer)
{
    const std::vector<std::string> lines = co_await Report(std::move(shaper), std::move(printer));
    // Named before awaiting: g++ 12 refuses string literals as arguments inside a coroutine's await.
    std::string id = "diagnostics";
    std::vector<DialogAnswer> answers {DialogAnswer {.Id = "ok", .Caption = UiLanguage::Text("Закрыть")}};
    co_await Dialogs::Choice(
        context, owner, std::move(id), UiLanguage::Text("Диагностика"), JoinedLines(lines), std::move(answers));
}

}
