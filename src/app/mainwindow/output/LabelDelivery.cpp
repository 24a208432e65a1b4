// A delivery: the run checked and asked about, then printed as generated labels.
#include "mainwindow/output/LabelDelivery.h"

#include "appcore/datapanel/Thousands.h"
#include "core/services/TamselError.h"
#include "localization/CountWords.h"
#include "mainwindow/output/GeneratedPrint.h"
#include "mainwindow/output/PrintWarnings.h"
#include "printentry/PrintSendStatus.h"
#include "toolkit/dialogs/Dialogs.h"

#include <utility>

namespace Tamsel {

LabelDelivery::LabelDelivery(UiContext& context, GeneratedPrint& generated, PrintWarnings& warnings, Services services)
    : context_(context)
    , generated_(generated)
    , warnings_(warnings)
    , services_(std::move(services))
{
}

std::vector<LabelDelivery::Request> LabelDelivery::Entries(const std::vector<Request>& requests)
{
    std::vector<Request> entries;
    for (const Request& request : requests) {
        // An entry's position is the index that the pages refer to. Requests A, B and C with
        // counts 2, 0 and 1 give A, A, C, so index 2 means C.
        for (std::int32_t i = 0; i < request.Count; ++i) {
            entries.push_back({.Document = request.Document, .Kind = request.Kind, .Count = 1});
        }
    }
    return entries;
}

LabelDelivery::PageList LabelDelivery::Kept(const PageList& pages, std::size_t count)
{
    PageList kept;
    for (const std::vector<std::int32_t>& page : pages) {
        std::vector<std::int32_t> inside;
        for (const std::int32_t index : page) {
            // Planned pages may name entries that no longer exist. With a count of 3, the pages
            // {0, 5} and {7} become the single page {0}. An index named twice is kept twice.
            if (index >= 0 && std::size_t(index) < count) {
                inside.push_back(index);
            }
        }
        if (!inside.empty()) {
            kept.push_back(std::move(inside));
        }
    }
    return kept;
}

std::optional<std::string> LabelDelivery::BlockFor(
    const std::optional<PrintTarget>& target, const PrintScreenState& state, bool sheetTemplate)
{
    // The first reason that applies is returned, so a missing printer hides the others. A roll
    // printer is refused for A4 before the missing layout is mentioned.
    if (!target) {
        return "Выберите принтер.";
    }
    const std::string& name = target->Printer().DisplayName();
    if (!state.OnSheets() && target->Office()) {
        return name + " печатает на листах. Выберите «Лист A4» или принтер этикеток.";
    }
    if (state.OnSheets() && target->Direct()) {
        return name + " печатает на рулоне. Для листа A4 выберите листовой принтер.";
    }
    if (state.OnSheets() && !sheetTemplate) {
        return "Нет ни одной раскладки листа. Добавьте её в «Шаблоны».";
    }
    return std::nullopt;
}

std::string LabelDelivery::LargeRunQuestion(std::int64_t count, bool pdf)
{
    // The word's form follows the count, so the number and the noun have to be built from the same
    // value.
    return std::string(pdf ? "В PDF будет " : "Будет напечатано ") + PanelTexts::Thousands(count) + " "
        + CountWords::Word(count, "этикетка", "этикетки", "этикеток") + ".\nЭто больше " + std::to_string(LargeRun)
        + ". Проверьте количество. Продолжить?";
}

QCoro::Task<bool> LabelDelivery::Deliver(std::vector<Request> requests, Job job, std::stop_token cancellation,
    PrintEntry::CurrentData current, DocumentPtr document)
{
    // Taken by reference: the target remembered further down must reach the screen's own state.
    PrintScreenState& state = services_.State();
    const std::vector<Request> entries = Entries(requests);
    const PageList pages = Kept(job.Pages, entries.size());
    std::vector<PrintSourcePlan::Source> run;
    std::vector<std::int32_t> perPage;
    for (const std::vector<std::int32_t>& page : pages) {
        // The counts are taken from the filtered pages, so they add up to the run's size.
        // GeneratedPrint compares exactly this sum before it lays labels out on sheets.
        perPage.push_back(std::int32_t(page.size()));
        for (const std::int32_t index : page) {
            run.push_back({.Document = entries[std::size_t(index)].Document, .Tag = entries[std::size_t(index)].Kind});
        }
    }
    if (run.empty()) {
        throw InvalidDataError("Нечего печатать.");
    }
    // A file needs no printer, so the target and its medium are checked only without one.
    if (!job.PdfFile) {
        if (!job.Target) {
            throw InvalidDataError("Выберите принтер.");
        }
        if (const std::optional<std::string> reason = BlockFor(job.Target, state, services_.SheetTemplate())) {
            throw InvalidDataError("Печать не начата: " + *reason);
        }
    }
    // Sheets need a template to lay the labels out on; the template library has none yet.
    if (state.OnSheets() && !services_.SheetTemplate()) {
        throw InvalidDataError("Выберите принтер и раскладку листа.");
    }
    QWidget* owner = services_.Owner();
    // Exactly 1000 labels pass without a question; 1001 are asked about.
    if (run.size() > std::size_t(LargeRun)) {
        std::string question = LargeRunQuestion(std::int64_t(run.size()), job.PdfFile.has_value());
        std::string yes = job.PdfFile ? "Сохранить" : "Напечатать";
        if (!co_await Dialogs::Confirm(context_, owner, "print-large", std::move(question), std::move(yes))) {
            co_return false;
        }
    }
    // Gathered in run order while the run is still here; it is moved into the print below.
    std::vector<DocumentPtr> documents;
    documents.reserve(run.size());
    for (const PrintSourcePlan::Source& source : run) {
        documents.push_back(source.Document);
    }
    if (!co_await warnings_.ConfirmTextFit(std::move(documents))) {
        co_return false;
    }
    // Asked only when there are several requests. Copies within a single request carry the same
    // barcode by intent of their count and raise no question.
    if (requests.size() > 1 && !co_await warnings_.ConfirmDuplicateBarcodes(document)) {
        co_return false;
    }
    if (!co_await warnings_.ConfirmEmptyValues(document)) {
        co_return false;
    }
    // Cleared just before the print, so the text read afterwards cannot come from an earlier one.
    PrintSendStatus::Clear();
    // Remembered before the print starts, so the choice is kept even when the print is then given
    // up. A job without a target leaves the earlier choice in place.
    if (job.Target) {
        state.LastTarget = job.Target;
    }
    // PerSheet is filled even when no sheet is used; without sheet options GeneratedPrint ignores
    // it and prints one label per page.
    GeneratedPrint::Run print {.Owner = owner,
        .Sources = std::move(run),
        .Cancellation = std::move(cancellation),
        .Current = std::move(current),
        .Target = job.Target,
        .Sheet = job.Sheet,
        .PerSheet = std::move(perPage),
        .PdfFile = job.PdfFile,
        .Prepared = job.Prepared};
    const bool delivered = co_await generated_.Print(std::move(print));
    if (delivered) {
        // Saving a file sends nothing to a printer, so the status line is left alone then, as it
        // is when the text is empty.
        const std::string sent = job.PdfFile ? std::string() : PrintSendStatus::Text();
        if (!sent.empty() && services_.Status) {
            services_.Status(QString::fromStdString(sent));
        }
    }
    co_return delivered;
}

}
