// The barcode sequence command, from the selected barcode to the files in the folder.
#include "mainwindow/output/BarcodeSequence.h"

#include "appcore/fileexport/ZiverFileExport.h"
#include "appcore/output/SequenceValues.h"
#include "appcore/preflight/BarcodePreflight.h"
#include "core/document/DocumentValues.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "editor/StageEditor.h"
#include "localization/R.h"
#include "mainwindow/output/OutputProgress.h"
#include "mainwindow/output/SequenceWriting.h"
#include "rendering/pdf/CancelledError.h"
#include "toolkit/dialogs/files/FileChoice.h"
#include "toolkit/dialogs/valueforms/ValueForms.h"

#include <QUrl>

#include <memory>
#include <utility>
#include <vector>

namespace Tamsel {
namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::DocumentValues;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// Run carries the export as one coroutine: it snapshots the label, takes the series from a form,
// checks each value's barcode, asks about numbers, folder and replacement, then hands a plan to
// SequenceWriting. The writer starts only after these questions are settled, and declining one
// ends the command quietly. The check fills a numbering object of its own, which is not passed to
// the writer. The count of written files is shared between the progress callback and the closing
// messages, so a run that stops midway can say how far it got.
const std::vector<ValueField> SequenceFormFields {{"prefix", "Префикс", "text"}, {"start", "Начальное число", "text"},
    {"increment", "Положительный шаг", "text"}, {"count", "Количество 1–10000", "text"}, {"postfix", "Постфикс", "text"},
    {"padding", "Дополнение нулями, разрядов", "text"}};

// Every value's barcode document checked at the sequence's resolution, its marking codes taken;
// the first value with an error fails with its texts.
void CheckSequence(const Json& barcode, const Json& label, const std::vector<std::string>& values,
    const std::shared_ptr<TextShaper>& shaper, FieldNumbering& numbering)
{
    for (const std::string& value : values) {
        const std::string named = "Последовательность, «" + value + "»: ";
        DocumentFields::DocumentPtr document;
        try {
            document = std::make_shared<const Json>(ZiverFileExport::BarcodeDocument(barcode, label, shaper.get(), value));
        } catch (...) {
            // The cause's text is kept but put behind the value that failed, so a series of
            // thousands still points to one entry.
            throw InvalidDataError(named + R::Error(std::current_exception()));
        }
        // One numbering collects the marks of the whole series, so the question asked after the
        // loop covers all the values together.
        if (numbering.HasMarks(*document)) {
            numbering.Take(document);
        }
        // Issues of other levels are passed over. Two errors "a" and "b" are joined as "a; b", so
        // one failure lists everything wrong with this value.
        std::string messages;
        for (const BarcodeIssue& issue : *BarcodePreflight::Issues(document, SequenceWriting::Dpi, shaper)) {
            if (issue.Level() == "error") {
                messages += (messages.empty() ? "" : "; ") + issue.Message();
            }
        }
        if (!messages.empty()) {
            throw InvalidDataError(named + messages);
        }
    }
}

// Names come from the zero-based index, not from the value's text, so characters typed into the
// prefix or postfix do not reach the path. A count of 3 asks for the names of 0, 1 and 2.
std::vector<Paths::Selection> SequenceTargets(const std::string& folder, std::size_t count)
{
    std::vector<Paths::Selection> targets;
    targets.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        targets.emplace_back(folder + "/" + SequenceValues::FileName(i), true);
    }
    return targets;
}

}

BarcodeSequence::BarcodeSequence(UiContext& context, StageEditor& stage, Services services)
    : context_(context), stage_(stage), services_(std::move(services))
{
}

QCoro::Task<> BarcodeSequence::Run()
{
    // The snapshot stays alive in the coroutine across every await, so edits made while a dialog
    // is open do not change what is exported.
    const auto label = std::make_shared<const Json>(services_.SaveDraft());
    const std::optional<std::string> selected = stage_.PrimaryId();
    const Json* barcode = selected ? DocumentValues::ElementWithId(*label, *selected) : nullptr;
    // No selection, an id absent from the draft and an element of another kind all end in the same
    // error line. The null test must stay first, as the second test dereferences the pointer.
    if (barcode == nullptr || !DocumentValues::Barcode(ValueRules::S(*barcode, "kind"))) {
        services_.ErrorLine(QString::fromUtf8(NoBarcodeText));
        co_return;
    }
    // The validator discards the parsed values: only a throw from SequenceValues::Of matters to
    // it. The same call builds the plan below, so the form and the plan follow one rule.
    const std::optional<Json> form = co_await ValueForms::Edit(context_, services_.Window, "barcode-sequence",
        "Последовательность штрихкодов", SequenceValues::Initial(), SequenceFormFields,
        [](const Json& values) { SequenceValues::Of(values); });
    if (!form) {
        co_return;
    }
    SequenceWriting::Plan plan {.Barcode = *barcode, .Label = label, .Values = SequenceValues::Of(*form), .Targets = {}};
    const std::shared_ptr<TextShaper> shaper = stage_.Shaper();
    const std::unique_ptr<OutputNumbering> checked = services_.NewNumbering();
    // Checked before the folder is asked for, so a bad value ends the command by exception before
    // the user has picked anything.
    CheckSequence(plan.Barcode, *label, plan.Values, shaper, checked->Run());
    if (checked->Run().Any()
        && !co_await NumberQuestions::ConfirmNumbers(context_, services_.Window, checked->Run(), true, services_.OpenCodes)) {
        co_return;
    }
    const std::size_t count = plan.Values.size();
    FileQuestion question {.Id = "barcode-sequence-folder",
        .Title = "Папка для " + std::to_string(count) + " PNG, 300 DPI",
        .FilterName = {},
        .Patterns = {},
        .Folder = FileChoice::StartFolder({}),
        .Name = {},
        .Suffix = {},
        .Folders = true};
    const std::vector<QUrl> chosen = co_await FileChoice::Open(context_, services_.Window, std::move(question), false);
    if (chosen.empty()) {
        co_return;
    }
    // The targets could not be filled in earlier because they need the folder; there is one for
    // each value.
    plan.Targets = SequenceTargets(FileChoice::LocalPath(chosen.front(), true), count);
    if (!co_await SequenceWriting::ConfirmSequenceTargets(context_, services_.Window, plan.Targets)) {
        co_return;
    }
    // Read before the plan is moved into the writer, since it is needed again after the run.
    const bool marked = SequenceWriting::Marked(plan);
    // Read now: the worker of a marked run does not reach the window's sources.
    OutputNumbering::ChosenFiles chosenFiles = [files = services_.Chosen(*label)](const Json&) { return files; };
    // It starts at zero, so a failure before the first report is told as 0 files.
    auto written = std::make_shared<std::int32_t>(0);
    std::shared_ptr<OutputNumbering> shortage;
    std::exception_ptr failure;
    {
        // The progress lives only in this block and is gone before a shortage question or an error
        // is shown.
        OutputProgress progress(context_, services_.Window, "Экспорт последовательности", static_cast<std::int32_t>(count),
            OutputProgress::Wording {.Id = "sequence-progress",
                .First = QStringLiteral("Подготовка"),
                .Count = [](std::int32_t done, std::int32_t total) { return QStringLiteral("Записано %1/%2").arg(done).arg(total); }});
        co_await progress.Opened();
        SequenceWriting::Progress report = [written, shown = progress.Reporter()](std::int32_t files) {
            *written = files;
            shown(files);
        };
        try {
            // Stored first: g++ 12 mishandles awaiting a call whose arguments are temporaries.
            QCoro::Task<std::shared_ptr<OutputNumbering>> writing = SequenceWriting::WriteBarcodeSequence(std::move(plan),
                shaper, SequenceWriting::Stores {.ProfileFolder = services_.ProfileFolder, .Chosen = std::move(chosenFiles)},
                progress.Cancellation(), std::move(report));
            shortage = co_await std::move(writing);
        } catch (...) {
            // Kept for later because a handler cannot await, and the steps after the block must
            // run on failure too.
            failure = std::current_exception();
        }
    }
    // Done before the outcome is looked at, so success, shortage, cancellation and failure all
    // reach it.
    if (marked && services_.Settled) {
        services_.Settled();
    }
    // The answer is not used: the question only shows the shortage, and the command ends without
    // another attempt.
    if (shortage) {
        co_await NumberQuestions::ConfirmNumbers(context_, services_.Window, shortage->Run(), true, services_.OpenCodes);
        co_return;
    }
    if (!failure) {
        co_return;
    }
    // Rethrown to sort it by type. A cancel is a status line, such as 12 of 40 files, while
    // anything else leaves as an error that carries the count.
    try {
        std::rethrow_exception(failure);
    } catch (const CancelledError&) {
        services_.Status(QStringLiteral("Отменено; записано %1 из %2 файлов").arg(*written).arg(count));
    } catch (...) {
        throw InvalidDataError("Записано " + std::to_string(*written) + " файлов, затем ошибка: " + R::Error(std::current_exception()));
    }
}

}
