// The print window's live update as functions of its state: the plan, the pager and its preview,
// the printer problem and status dot, the media warning, the section summaries and what may be used.
#pragma once

#include "appcore/printwindow/PrintWindowState.h"
#include "print/sheets/PrintSheetOptions.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Tamsel::PrintWindowRules {

// The job adjusted for the target (PrintWindowJob::For).
PrintWindowJob EffectiveJob(const PrintWindowState& state);

// Plans the run with the effective job. When the flat plan differs from the one before it is kept,
// the input's Arrange is told, and the result is true: the caller then prepares the labels again
// and forgets its preview. The preview index is held to the plan either way.
bool Replan(PrintWindowState& state, const PrintWindowInput& input);

// The pager and the picture it asks for.
struct PreviewView {
    // "Этикетка 2 из 10" ("Лист …" in sheet mode); with an empty plan the refusal or "Нечего печатать".
    std::string title;
    // "Товар 2 из 5 · name" in label mode; empty in sheet mode and with an empty plan.
    std::string caption;
    bool previousEnabled = false;
    bool nextEnabled = false;
    // Identifies the picture; a new key means a new picture. None with an empty plan.
    std::optional<std::string> key;
    // The previewed position and its data row.
    std::int32_t position = 0;
    std::int32_t row = 0;
    // The laid-out page that holds the position (label mode with a scene function, not on "a4"):
    // its index and the number of its first label (the labels of the pages before it); none for
    // a single-label preview.
    std::optional<std::int32_t> page;
    std::int32_t firstNumber = 0;
};
PreviewView Preview(const PrintWindowState& state, const PrintWindowInput& input);

// The text of page options in a preview key.
std::string OptionsText(const Orvane::Print::PrintSheetOptions& options);

// The error line: no target, a failed check, else PrintBlockFor; none when the printer is fine.
std::optional<std::string> PrinterProblem(const PrintWindowState& state);

// The status dot "●" beside the printer list: none without a target.
enum class PrinterDot { None, Checking, Ready, NotAnswering };
PrinterDot Dot(const PrintWindowState& state);
// "Проверка принтера", "Принтер готов", "Принтер не отвечает"; empty for None.
std::string DotTooltip(PrinterDot dot);

// Off "a4", one label per page and the label more than 0.5 mm wider or higher than the media.
bool MediaWarningHolds(const PrintWindowState& state, const PrintWindowInput& input);
// "⚠ Этикетка 58 × 40 мм больше носителя 58 × 30 мм."
std::string MediaWarning(const PrintWindowState& state, const PrintWindowInput& input);

// "Напечатать": a plan with labels and no printer problem.
bool CanPrint(const PrintWindowState& state);

// The choices of the print window for the job as it stands.
bool DirectTarget(const PrintWindowState& state);
// The speed field's upper bound: the model's for a direct label printer, else 12.
std::int32_t MaxSpeed(const PrintWindowState& state);
// "Макет" is disabled on "a4"; fit, paper and down-only also for a direct label printer.
bool LayoutEnabled(const PrintWindowState& state);
bool FitEnabled(const PrintWindowState& state);
// "Сохранить для этого принтера": a direct label printer with a saved profile.
bool SaveQualityEnabled(const PrintWindowState& state);

// "Все страницы (12)".
std::string AllPagesText(std::int32_t positions);
// "скорость 4 · плотность 8" for a direct label printer, else empty.
std::string QualitySummary(const PrintWindowState& state);
// "4 страницы на листе".
std::string LayoutSummary(const PrintWindowJob& job);
// "Разобрать листы · Все листы", for the effective job.
std::string PaperSummary(const PrintWindowState& state);
// "Тираж: 12 этикеток" ("листов" in sheet mode) and "на <printer name>" / "принтер не выбран".
std::string RunSummary(const PrintWindowState& state);
std::string RunPrinter(const PrintWindowState& state);
// "Запомнить этот принтер для этикеток 58 × 40" with " на листе A4" on "a4".
std::string RememberText(const PrintWindowState& state);

// "Печатать 3 этикетки": the print screen's print buttons.
std::string PrintWord(std::int64_t count);

}
