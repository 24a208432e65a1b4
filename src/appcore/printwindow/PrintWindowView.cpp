// The live update of the print window: planning, the pager, the printer's state and the texts.
#include "appcore/printwindow/PrintWindowView.h"

#include "appcore/printwindow/JobSheets.h"
#include "appcore/printwindow/OutputMedium.h"
#include "appcore/printwindow/PrintBlock.h"
#include "localization/CountWords.h"
#include "print/profiles/KnownPrinterModels.h"
#include "rendering/scene/digest/RoundTripNumber.h"

#include <algorithm>
#include <cmath>

namespace Tamsel::PrintWindowRules {
namespace {

std::string WindowNumber(std::int64_t value)
{
    return std::to_string(value);
}

std::string OptionFlag(bool value)
{
    return value ? "1" : "0";
}

// Round-trip text: two options that differ in any bit get different keys.
std::string OptionLength(double value)
{
    std::string text;
    Orvane::Rendering::AppendRoundTripNumber(text, value);
    return text;
}

// Gives 0 both before the first plan and for a plan without labels, so callers need not tell the
// two apart.
std::int32_t PlannedCount(const PrintWindowState& state)
{
    return state.flatPlan ? static_cast<std::int32_t>(state.flatPlan->size()) : 0;
}

}

// The adjusted job is worked out afresh on each call and never written back, so the stored job
// keeps the user's own choices whatever target is current.
PrintWindowJob EffectiveJob(const PrintWindowState& state)
{
    return state.job.For(state.target);
}

// Pages and refusal are replaced on every call, but only a different order or set of positions
// counts as a change. Regrouping the same labels on other pages therefore updates the pages and
// still returns false.
bool Replan(PrintWindowState& state, const PrintWindowInput& input)
{
    JobPages planned = JobSheets(input, EffectiveJob(state), state.medium);
    state.refusedPlan = std::move(planned.refused);
    // The flat plan has to be taken before the next line moves the pages out of the planning
    // result.
    std::vector<std::int32_t> flat = FlatPlan(planned.pages);
    state.pages = std::move(planned.pages);
    // With no earlier plan this is true even when the new plan is empty, so the first call tells
    // Arrange and returns true.
    const bool changed = !state.flatPlan || *state.flatPlan != flat;
    if (changed) {
        state.flatPlan = std::move(flat);
        if (input.Arrange) {
            // Arrange gets the stored plan, because the local one has just been moved from.
            input.Arrange(*state.flatPlan);
        }
    }
    // The inner max keeps the upper bound at 0 for an empty plan, since std::clamp is undefined
    // when the upper bound is below the lower. If the plan shrinks to 4 labels while index 9 is
    // previewed, the index becomes 3.
    state.previewIndex = std::clamp(state.previewIndex, 0, std::max(PlannedCount(state) - 1, 0));
    return changed;
}

PreviewView Preview(const PrintWindowState& state, const PrintWindowInput& input)
{
    PreviewView view;
    const std::int32_t count = PlannedCount(state);
    // This early return leaves the key unset and both pager buttons disabled, and it guards the
    // indexing of the flat plan below.
    if (count == 0) {
        view.title = state.refusedPlan ? *state.refusedPlan : "Нечего печатать";
        return view;
    }
    // The state is const here, so the index is held to the plan in a local copy and the lookup
    // stays in range even if the stored index was set after the last Replan.
    const std::int32_t index = std::clamp(state.previewIndex, 0, count - 1);
    view.previousEnabled = index > 0;
    view.nextEnabled = index < count - 1;
    view.title = (state.sheetMode ? "Лист " : "Этикетка ") + WindowNumber(index + 1) + " из " + WindowNumber(count);
    // Two steps lead to the data: the pager index selects a run position from the flat plan, and
    // that position selects the data row. The checked at() throws if the plan holds a position the
    // input no longer has.
    view.position = (*state.flatPlan)[static_cast<std::size_t>(index)];
    view.row = input.ZiverRows.at(static_cast<std::size_t>(view.position));
    if (!state.sheetMode) {
        const auto place = state.rowPlaces.find(view.row);
        // A row missing from the places shows as number 0 instead of failing.
        view.caption = "Товар " + WindowNumber(place == state.rowPlaces.end() ? 0 : place->second) + " из "
            + WindowNumber(static_cast<std::int64_t>(state.rowPlaces.size()));
        const std::string name = input.RowName ? input.RowName(view.row) : std::string();
        if (!name.empty()) {
            view.caption += " · " + name;
        }
    }
    if (state.sheetMode || !input.Scene || OutputMedium::OnSheets(state.medium)) {
        // The index is part of the key, so two copies of one row at different places in the run
        // still count as different pictures.
        view.key = "ziver|" + WindowNumber(view.row) + "|" + WindowNumber(index);
        return view;
    }
    std::int32_t first = 0;
    std::int32_t page = 0;
    // Walks the pages until the one holding the index, with first counting the labels before it.
    // With pages of 4, 4 and 2 labels, index 5 passes the first page (0 + 4 <= 5) and stops at
    // page 1 with first = 4. There is no bound on page, so the pages must hold the same labels as
    // the flat plan; Replan sets both together.
    while (first + static_cast<std::int32_t>(state.pages[static_cast<std::size_t>(page)].size()) <= index) {
        first += static_cast<std::int32_t>(state.pages[static_cast<std::size_t>(page)].size());
        ++page;
    }
    view.page = page;
    view.firstNumber = first;
    std::string rows;
    for (const std::int32_t position : state.pages[static_cast<std::size_t>(page)]) {
        rows += (rows.empty() ? "" : ",") + WindowNumber(input.ZiverRows.at(static_cast<std::size_t>(position)));
    }
    // The key covers whatever shapes the page: its first number, its rows in order and the layout
    // options of the effective job. Paging between labels of one page gives the same key, so the
    // picture can stay.
    view.key = "sheet|" + WindowNumber(first) + "|" + rows + "|" + OptionsText(SheetOptions(input.Doc, EffectiveJob(state)));
    return view;
}

// A layout option left out of this text would not change the preview key, and the old picture
// would remain when that option changes.
std::string OptionsText(const Orvane::Print::PrintSheetOptions& options)
{
    return "PerSheet=" + WindowNumber(options.PerSheet) + ",Order=" + WindowNumber(options.Order) + ",Border="
        + WindowNumber(options.Border) + ",Rotate=" + OptionFlag(options.Rotate) + ",Mirror=" + OptionFlag(options.Mirror)
        + ",Media=" + OptionLength(options.MediaWidthMm) + "x" + OptionLength(options.MediaHeightMm) + ",Fit=" + OptionFlag(options.Fit)
        + ",Paper=" + OptionLength(options.PaperWidthMm) + "x" + OptionLength(options.PaperHeightMm)
        + ",DownOnly=" + OptionFlag(options.DownOnly);
}

std::optional<std::string> PrinterProblem(const PrintWindowState& state)
{
    if (!state.target) {
        return NoPrinterChosen;
    }
    // A check still running is not a problem, so CanPrint can hold while the dot shows Checking.
    if (state.checkDone && !state.reachable) {
        return "Принтер не отвечает. Проверьте, что он включён и подключён.";
    }
    return PrintBlockFor(&*state.target, state.medium, state.sheetTemplateExists);
}

PrinterDot Dot(const PrintWindowState& state)
{
    if (!state.target) {
        return PrinterDot::None;
    }
    // Tested before reachable, which is also false while no answer has come and would otherwise
    // read as NotAnswering.
    if (!state.checkDone) {
        return PrinterDot::Checking;
    }
    return state.reachable ? PrinterDot::Ready : PrinterDot::NotAnswering;
}

std::string DotTooltip(PrinterDot dot)
{
    switch (dot) {
    case PrinterDot::Checking:
        return "Проверка принтера";
    case PrinterDot::Ready:
        return "Принтер готов";
    case PrinterDot::NotAnswering:
        return "Принтер не отвечает";
    case PrinterDot::None:
        break;
    }
    return {};
}

bool MediaWarningHolds(const PrintWindowState& state, const PrintWindowInput& input)
{
    // With several labels on a page each one is scaled into its share, so its full size says
    // nothing about the media.
    if (OutputMedium::OnSheets(state.medium) || state.job.perSheet != 1) {
        return false;
    }
    const auto options = SheetOptions(input.Doc, state.job);
    // Width is compared with width and height with height, so a label that would fit only when
    // turned still warns. On 58 × 30 media a 58 × 30.5 label passes, while 58 × 40 warns because
    // 40 > 30.5.
    return state.labelSize.WidthMm > options.MediaWidthMm + 0.5 || state.labelSize.HeightMm > options.MediaHeightMm + 0.5;
}

std::string MediaWarning(const PrintWindowState& state, const PrintWindowInput& input)
{
    const auto options = SheetOptions(input.Doc, state.job);
    return "⚠ Этикетка " + SizeText(state.labelSize.WidthMm, state.labelSize.HeightMm) + " мм больше носителя "
        + SizeText(options.MediaWidthMm, options.MediaHeightMm) + " мм.";
}

bool CanPrint(const PrintWindowState& state)
{
    // The count is 0 before the first plan too, so printing stays off until Replan has run.
    return PlannedCount(state) > 0 && !PrinterProblem(state);
}

bool DirectTarget(const PrintWindowState& state)
{
    return state.target && state.target->Direct();
}

std::int32_t MaxSpeed(const PrintWindowState& state)
{
    return DirectTarget(state) ? Orvane::Print::KnownPrinterModels::MaxSpeed(state.target->Printer()) : 12;
}

bool LayoutEnabled(const PrintWindowState& state)
{
    return !OutputMedium::OnSheets(state.medium);
}

bool FitEnabled(const PrintWindowState& state)
{
    return LayoutEnabled(state) && !DirectTarget(state);
}

bool SaveQualityEnabled(const PrintWindowState& state)
{
    // DirectTarget comes first because it also proves that the target exists before it is
    // dereferenced.
    return DirectTarget(state) && state.target->Saved().has_value();
}

std::string AllPagesText(std::int32_t positions)
{
    return "Все страницы (" + WindowNumber(positions) + ")";
}

std::string QualitySummary(const PrintWindowState& state)
{
    if (!DirectTarget(state)) {
        return {};
    }
    return "скорость " + WindowNumber(state.job.speed) + " · плотность " + WindowNumber(state.job.density);
}

std::string LayoutSummary(const PrintWindowJob& job)
{
    static const std::string one = "страница";
    static const std::string few = "страницы";
    static const std::string many = "страниц";
    return WindowNumber(job.perSheet) + " " + CountWords::Word(job.perSheet, one, few, many) + " на листе";
}

std::string PaperSummary(const PrintWindowState& state)
{
    const PrintWindowJob job = EffectiveJob(state);
    // Any value other than "odd" and "even" reads as all sheets.
    const std::string sheets = job.which == "odd" ? "Только нечётные" : job.which == "even" ? "Только чётные" : "Все листы";
    // The separator is made a std::string because two character pointers cannot be added.
    return (job.collate ? "Разобрать листы" : "Не разбирать") + std::string(" · ") + sheets;
}

std::string RunSummary(const PrintWindowState& state)
{
    static const std::string labelOne = "этикетка";
    static const std::string labelFew = "этикетки";
    static const std::string labelMany = "этикеток";
    static const std::string sheetOne = "лист";
    static const std::string sheetFew = "листа";
    static const std::string sheetMany = "листов";
    const std::int32_t count = PlannedCount(state);
    // The word forms are static, so they outlive the reference bound here.
    const std::string& word = state.sheetMode ? CountWords::Word(count, sheetOne, sheetFew, sheetMany)
                                              : CountWords::Word(count, labelOne, labelFew, labelMany);
    return "Тираж: " + WindowNumber(count) + " " + word;
}

std::string RunPrinter(const PrintWindowState& state)
{
    return state.target ? "на " + state.target->Printer().DisplayName() : "принтер не выбран";
}

std::string RememberText(const PrintWindowState& state)
{
    return "Запомнить этот принтер для этикеток " + SizeText(state.labelSize.WidthMm, state.labelSize.HeightMm)
        + (OutputMedium::OnSheets(state.medium) ? " на листе A4" : "");
}

std::string PrintWord(std::int64_t count)
{
    static const std::string one = "этикетку";
    static const std::string few = "этикетки";
    static const std::string many = "этикеток";
    return "Печатать " + WindowNumber(count) + " " + CountWords::Word(count, one, few, many);
}

}
