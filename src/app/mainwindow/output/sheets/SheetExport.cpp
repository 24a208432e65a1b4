// From the chosen sheets to the written files, with the checks and questions of any label output.
#include "mainwindow/output/sheets/SheetExport.h"

#include "appcore/fileexport/ZiverFileExport.h"
#include "appcore/numbering/FieldNumbering.h"
#include "appcore/printing/PrintClock.h"
#include "core/document/DocumentFields.h"
#include "core/services/TamselError.h"
#include "localization/CountWords.h"
#include "localization/R.h"
#include "mainwindow/output/OutputPreflight.h"
#include "mainwindow/output/OutputProgress.h"
#include "mainwindow/output/sheets/SheetPdf.h"
#include "mainwindow/output/sheets/ZiverPictures.h"
#include "output/ExportChoice.h"
#include "output/ExportDestination.h"
#include "platform/files/FileSystem.h"
#include "print/sheets/SheetOutputPolicy.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/dialogs/files/FileChoice.h"

#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <utility>

namespace Tamsel {
namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Print::SheetOutputPolicy;

// Leads the chosen sheets from the format question to files on disk. ExportSheets captures
// everything it needs from the composition before the first question, then hands a composition
// file to ExportComposition and the other formats to ExportNumbered. That method fixes dates,
// numbers the labels, has them checked and confirmed, and ends in a PDF or in ExportRaster. A
// shared Run carries the sheets along, both numbered and unnumbered, because the raster writer
// numbers them a second time to compare. The limit below bounds the list of file names in the
// replace question.
constexpr std::size_t ListedConflicts = 8;

// The first text of each pair is the key the code branches on. "ovsheet" and "pdf" have branches
// of their own and the rest goes to ExportRaster, whose plan accepts only "png" and "jpeg", so a
// new entry needs its own handling.
const ExportChoice::Formats SheetFormats {
    {"pdf", "PDF (.pdf)"}, {"png", "PNG (.png)"}, {"jpeg", "JPEG (.jpg)"}, {"ovsheet", "Компоновка листов (.ovsheet)"}};

// Every placed document of the sheets in sheet order, each by reference to its place.
template <typename Visit> void EachPlacedDocument(std::vector<Json>& sheets, const Visit& visit)
{
    for (Json& sheet : sheets) {
        const auto placements = sheet.find("placements");
        if (placements == sheet.end() || !placements->is_object()) {
            continue;
        }
        // Placements come in the object's own order, not in that of SheetNumbering::CellOrder.
        // That is enough for checks and dates, but numbers must not be given out through this
        // walk.
        for (auto& [key, placement] : placements->items()) {
            const auto document = placement.find("document");
            if (document != placement.end() && document->is_object()) {
                visit(*document);
            }
        }
    }
}

// Returns copies, so a list made before the dates are fixed or the labels numbered does not show
// those changes and has to be made anew.
std::vector<DocumentFields::DocumentPtr> PlacedDocuments(std::vector<Json>& sheets)
{
    std::vector<DocumentFields::DocumentPtr> documents;
    EachPlacedDocument(sheets, [&](const Json& document) { documents.push_back(std::make_shared<const Json>(document)); });
    return documents;
}

// One moment serves all sheets, so labels of one export cannot disagree when the clock moves on
// between them.
void FixDates(std::vector<Json>& sheets, DocumentFields::Time at)
{
    EachPlacedDocument(sheets, [&](Json& document) {
        document = *DocumentFields::FixDates(std::make_shared<const Json>(document), at);
    });
}

// Puts a line break between paths and none at the end; an empty list gives an empty text.
std::string Lines(const std::vector<std::string>& paths)
{
    std::string text;
    for (const std::string& path : paths) {
        text += (text.empty() ? "" : "\n") + path;
    }
    return text;
}

// The names of the first targets that exist, at most ListedConflicts of them.
std::vector<std::string> Conflicts(const std::vector<Paths::Selection>& targets)
{
    std::vector<std::string> names;
    for (const Paths::Selection& target : targets) {
        if (names.size() == ListedConflicts) {
            break;
        }
        // Whatever occupies the path counts as a conflict, a folder too; RasterSheets refuses that
        // one later even if the user agrees to replace it.
        if (Orvane::Platform::FileSystem::Inspect(target.Path()) != Orvane::Platform::FileSystem::EntryKind::Missing) {
            names.push_back(QFileInfo(QString::fromStdString(target.Path())).fileName().toStdString());
        }
    }
    return names;
}

}

// One export of numbered sheets, from the format choice to the files.
struct SheetExport::Run {
    // Parallel to the sheets: Sheets[k] is the composition's page Indices[k], and the raster files
    // take their names from it.
    std::vector<std::int32_t> Indices;
    std::vector<Json> Sheets;
    // The sheets with dates already fixed but without numbers, the input for numbering them again.
    std::vector<Json> Unnumbered;
    ExportChoice::Choice Choice;
    // Owns the numbering that ExportNumbered refers to, so the run must live until the PDF is
    // accounted.
    std::unique_ptr<OutputNumbering> Numbering;
};

SheetExport::SheetExport(UiContext& context, Services services) : context_(context), services_(std::move(services))
{
}

QCoro::Task<> SheetExport::ExportSheets(
    QWidget* owner, const Orvane::SheetComposition::Composition& composition, bool all)
{
    const QPointer<QWidget> window = owner;
    auto run = std::make_shared<Run>();
    run->Indices = SheetOutputPolicy::Indices(composition, all);
    run->Sheets = SheetOutputPolicy::CaptureSheets(composition, run->Indices);
    // Encoded before the first wait; after the questions the composition is not read again, so
    // edits made meanwhile do not get into the export.
    std::string bytes = Orvane::SheetComposition::Composition::EncodeScope(composition.Value(), run->Indices, services_.Validator);
    // One selected sheet, or the active one without a selection, goes straight to the format
    // question.
    if (!all && composition.SelectedPages().size() > 1) {
        const std::string question = "Экспортировать отмеченные листы (" + std::to_string(run->Indices.size()) + ")?";
        // The owner may be destroyed while a question is open. The guarded pointer is therefore
        // tested after the wait and before the raw pointer is used again.
        if (!co_await Dialogs::Confirm(context_, owner, "sheet-export-count", question, "Экспортировать") || window.isNull()) {
            co_return;
        }
    }
    const std::optional<ExportChoice::Choice> choice
        = co_await ExportChoice::Ask(context_, owner, "Экспорт листов", false, SheetFormats);
    if (!choice || window.isNull()) {
        co_return;
    }
    if (choice->Format == "ovsheet") {
        co_await ExportComposition(owner, std::move(bytes));
        co_return;
    }
    run->Choice = *choice;
    co_await ExportNumbered(owner, std::move(run));
}

// Takes the bytes as captured: dates are not fixed and no numbers are taken, so the labels can
// still be edited and numbered from the new file.
QCoro::Task<> SheetExport::ExportComposition(QWidget* owner, std::string bytes)
{
    const std::string filled = ZiverPictures::WithZiverPictures(bytes, services_.Shaper.get());
    FileQuestion question {.Id = "sheet-export-composition",
        .Title = "Экспорт компоновки",
        .FilterName = {},
        .Patterns = {},
        .Folder = {},
        .Name = "Компоновка.ovsheet",
        .Suffix = "ovsheet"};
    const std::optional<Paths::Selection> target = co_await ExportDestination::ChooseFile(context_, owner, std::move(question));
    if (!target) {
        co_return;
    }
    target->Revalidate(true);
    Paths::Atomic(target->Path(), std::string_view(filled), ZiverFileExport::ByteLimit);
}

QCoro::Task<> SheetExport::ExportNumbered(QWidget* owner, std::shared_ptr<Run> run)
{
    const QPointer<QWidget> window = owner;
    // A first check without a resolution, before any numbers are worked out; the numbered
    // documents are checked again below at the chosen one.
    if (!co_await services_.Preflight->Sequence(PlacedDocuments(run->Sheets), owner, std::nullopt, false) || window.isNull()) {
        co_return;
    }
    FixDates(run->Sheets, PrintClock::Now());
    // The copy must stand between these two steps. Taken before the dates are fixed, it would give
    // other documents than the confirmed ones when numbered again; taken after the numbering, it
    // would already hold numbers.
    run->Unnumbered = run->Sheets;
    run->Numbering = services_.NumberSheets(run->Sheets);
    FieldNumbering& numbering = run->Numbering->Run();
    if (numbering.Any()
        && (!co_await NumberQuestions::ConfirmNumbers(context_, owner, numbering, true, services_.OpenCodes) || window.isNull())) {
        co_return;
    }
    // The list is built anew so that this check sees the labels with the numbers they will carry.
    if (!co_await services_.Preflight->Sequence(PlacedDocuments(run->Sheets), owner, run->Choice.Dpi, true)
        || window.isNull()) {
        co_return;
    }
    if (run->Choice.Format != "pdf") {
        co_await ExportRaster(owner, std::move(run));
        co_return;
    }
    std::optional<Paths::Selection> selection = co_await SheetPdf::ChoosePdf(context_, owner);
    if (!selection || window.isNull()) {
        co_return;
    }
    // Named first: g++ 12 destroys a temporary of an awaited call's arguments twice.
    QCoro::Task<bool> writing = SheetPdf::ExportSheetPdf(
        context_, owner, std::move(run->Sheets), std::move(*selection), numbering, services_.Status);
    co_await std::move(writing);
}

QCoro::Task<> SheetExport::ExportRaster(QWidget* owner, std::shared_ptr<Run> run)
{
    const QPointer<QWidget> window = owner;
    FileQuestion question {.Id = "sheet-export-folder",
        .Title = "Папка для листов",
        .FilterName = {},
        .Patterns = {},
        .Folder = {},
        .Name = {},
        .Suffix = {},
        .Folders = true};
    const std::vector<QUrl> chosen = co_await FileChoice::Open(context_, owner, std::move(question), false);
    if (chosen.empty() || window.isNull()) {
        co_return;
    }
    const std::string folder = FileChoice::LocalPath(chosen.front(), true);
    RasterSheets::Plan plan {.Sheets = std::move(run->Sheets),
        .Unnumbered = std::move(run->Unnumbered),
        .Targets = RasterSheets::Targets(folder, run->Indices, run->Choice.Format),
        .Format = run->Choice.Format,
        .Dpi = run->Choice.Dpi};
    const std::vector<std::string> conflicts = Conflicts(plan.Targets);
    if (!conflicts.empty()) {
        const std::string replace = "Заменить файлы с такими же именами?\n" + Lines(conflicts);
        if (!co_await Dialogs::Confirm(context_, owner, "sheet-output-conflicts", replace, "Заменить", true)
            || window.isNull()) {
            co_return;
        }
    }
    // Taken now because the work below moves the plan away, while the cancel text needs the total
    // later.
    const auto total = static_cast<std::int32_t>(plan.Sheets.size());
    // Shared by the writer, the error text and the cancel text, so each can list the files that
    // were finished before the run ended.
    auto written = std::make_shared<std::vector<std::string>>();
    std::optional<std::string> shortage;
    // The plan and the shortage are captured by reference, which holds because this coroutine
    // waits for the work to end. The plan is moved out, so the work can run only once.
    OutputProgress::Work<bool> work = [&, window, written](OutputProgress::Report report, std::stop_token stop) -> QCoro::Task<bool> {
        try {
            QCoro::Task<> writing = RasterSheets::WriteRasterSheets(
                window, std::move(plan), services_.NumberSheets, services_.Shaper, std::move(report), std::move(stop), written);
            co_await std::move(writing);
        } catch (const SheetCodeShortage& failure) {
            // A handler cannot wait for a dialog, so the text is kept and shown after the progress
            // window has ended.
            shortage = failure.what();
        } catch (const CancelledError&) {
            // Passed on unchanged, so that a cancellation is not wrapped in the text of a failed
            // export below.
            throw;
        } catch (...) {
            throw InvalidDataError("Экспорт прерван. Записано " + std::to_string(written->size()) + " файлов:\n"
                + Lines(*written) + "\n" + R::Error(std::current_exception()));
        }
        co_return true;
    };
    OutputProgress::CancelText cancelText = [written, total] {
        return "Отменено; записано " + std::to_string(written->size()) + " из " + std::to_string(total) + " файлов:\n"
            + Lines(*written);
    };
    std::string title = "Экспорт листов";
    const std::optional<bool> done = co_await OutputProgress::WithOutputProgress(
        context_, owner, std::move(title), total, std::move(work), std::move(cancelText), services_.Status);
    // Tested before the result, because the work returns true after a shortage too and would
    // otherwise be announced as a finished export.
    if (shortage) {
        co_await NumberQuestions::ShowMarkShortage(context_, window.data(), std::move(*shortage), services_.OpenCodes);
        co_return;
    }
    if (done) {
        const auto count = static_cast<std::int64_t>(written->size());
        services_.Status(QString::fromStdString("Экспорт завершён: " + std::to_string(count) + " "
            + CountWords::Word(count, "файл", "файла", "файлов")));
    }
}

}
