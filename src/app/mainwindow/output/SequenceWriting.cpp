// The files of a barcode sequence, written one by one; marked ones each accounted with its file.
#include "mainwindow/output/SequenceWriting.h"

#include "appcore/codes/HonestCodeRules.h"
#include "appcore/fileexport/ZiverFileExport.h"
#include "appcore/scenes/SceneBuilder.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "platform/files/FileSystem.h"
#include "rendering/export/SceneExport.h"
#include "rendering/pdf/CancelledError.h"
#include "rendering/scene/model/Scene.h"
#include "rendering/session/TextShaper.h"
#include "toolkit/context/OnWorker.h"
#include "toolkit/dialogs/Dialogs.h"

#include <QCoreApplication>
#include <QEvent>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace Tamsel {
namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

DocumentFields::DocumentPtr SequenceDocument(const SequenceWriting::Plan& plan, std::size_t index, TextShaper* shaper)
{
    // The index is not checked here; callers loop over Values, which keeps it in range.
    return std::make_shared<const Json>(ZiverFileExport::BarcodeDocument(plan.Barcode, *plan.Label, shaper, plan.Values[index]));
}

std::vector<unsigned char> SequencePicture(const DocumentFields::DocumentPtr& document, TextShaper* shaper)
{
    const std::unique_ptr<Scene> scene = SceneBuilder::BuildForPrint(document, shaper);
    return Orvane::Rendering::SceneExport::Raster(*scene, SequenceWriting::Dpi, false);
}

}

bool SequenceWriting::Marked(const Plan& plan)
{
    // The kind is compared first, so values of other barcodes are never parsed as marking codes.
    const std::string kind = Orvane::Core::ValueRules::S(plan.Barcode, "kind");
    if (kind != "gs1DataMatrix" && kind != "dataMatrix") {
        return false;
    }
    // One value that parses is enough to send the whole sequence down the marked path. An empty
    // list gives false.
    return std::ranges::any_of(plan.Values, [](const std::string& value) { return HonestCodeRules::Parse(value, false).Ok(); });
}

QCoro::Task<bool> SequenceWriting::ConfirmSequenceTargets(UiContext& context, QWidget* owner, std::vector<Paths::Selection> targets)
{
    // Anything other than Missing counts as taken, and one hit is enough: with 1 of 50 targets
    // present, a single question covers them all.
    const bool taken = std::ranges::any_of(targets, [](const Paths::Selection& target) {
        return Orvane::Platform::FileSystem::Inspect(target.Path()) != Orvane::Platform::FileSystem::EntryKind::Missing;
    });
    if (!taken) {
        co_return true;
    }
    co_return co_await Dialogs::Confirm(context, owner, "sequence-replace", "Заменить файлы с такими же именами?", "Заменить");
}

QCoro::Task<std::shared_ptr<OutputNumbering>> SequenceWriting::WriteBarcodeSequence(
    Plan plan, std::shared_ptr<TextShaper> shaper, Stores stores, std::stop_token stop, Progress progress)
{
    // Both writing loops use one index for Values and Targets, so a shorter target list would be
    // read past its end.
    if (plan.Values.size() != plan.Targets.size()) {
        throw InvalidDataError("Неверный план последовательности");
    }
    if (Marked(plan)) {
        // The worker's count reaches the window through its own event loop turn.
        QObject relay;
        Progress posted = [relay = &relay, progress](std::int32_t written) {
            // The relay belongs to the thread that started this coroutine, so the queued call runs
            // progress there and not on the worker. The count is captured by value, because the
            // worker moves on before the call is run.
            QMetaObject::invokeMethod(relay, [progress, written] { progress(written); }, Qt::QueuedConnection);
        };
        std::shared_ptr<OutputNumbering> shortage;
        std::exception_ptr failure;
        // Named first: g++ 12 destroys a temporary of an awaited call's arguments twice.
        QFuture<std::shared_ptr<OutputNumbering>> working
            = OnWorker([plan = std::move(plan), stores = std::move(stores), stop, posted] {
                  return WriteMarkedSequence(plan, stores, stop, posted);
              });
        // The failure is kept rather than passed on at once, so that the waiting counts are
        // delivered on this path too.
        try {
            shortage = co_await working;
        } catch (...) {
            failure = std::current_exception();
        }
        // The counts still on their way are told before the relay goes: the caller reports the last one.
        QCoreApplication::sendPostedEvents(&relay, QEvent::MetaCall);
        if (failure) {
            std::rethrow_exception(failure);
        }
        co_return shortage;
    }
    for (std::size_t i = 0; i < plan.Values.size(); ++i) {
        // The stop is checked before the drawing and again after it, so a request made meanwhile
        // prevents the next write. Files already written stay in place.
        StopWhenAsked(stop);
        const std::vector<unsigned char> bytes = SequencePicture(SequenceDocument(plan, i, shaper.get()), shaper.get());
        StopWhenAsked(stop);
        // Done right before the write, since the disk may have changed after the targets were
        // chosen or while the loop yielded.
        plan.Targets[i].Revalidate(true);
        // Checked ahead of the write so that an oversized picture ends with OUTPUT_LIMIT and its
        // target is left untouched.
        if (bytes.size() > static_cast<std::size_t>(ZiverFileExport::ByteLimit)) {
            throw TamselError("OUTPUT_LIMIT", "");
        }
        Paths::Atomic(plan.Targets[i].Path(), bytes, ZiverFileExport::ByteLimit);
        progress(static_cast<std::int32_t>(i + 1));
        // A zero sleep returns to the event loop, which lets the window repaint and take a stop
        // request between files.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }
    co_return std::shared_ptr<OutputNumbering>();
}

std::shared_ptr<OutputNumbering> SequenceWriting::WriteMarkedSequence(
    const Plan& plan, const Stores& stores, std::stop_token stop, const Progress& progress)
{
    TextShaper shaper;
    // This numbering only tests the supply: it takes codes for all values before a file exists.
    // With 10 values and 7 codes, the run ends here with no file written.
    const auto checking = std::make_shared<OutputNumbering>(stores.ProfileFolder, stores.Chosen);
    // Both passes run inside one lock, so codes the first pass found available cannot be taken by
    // another holder of the lock before the second pass uses them.
    return checking->Codes().WithLock([&]() -> std::shared_ptr<OutputNumbering> {
        for (std::size_t i = 0; i < plan.Values.size(); ++i) {
            StopWhenAsked(stop);
            checking->Run().Take(SequenceDocument(plan, i, &shaper));
        }
        if (checking->Run().Short()) {
            return checking;
        }
        for (std::size_t i = 0; i < plan.Values.size(); ++i) {
            StopWhenAsked(stop);
            // A fresh numbering for each file keeps its accounting apart: if the fourth file
            // fails, the first three are already dealt with.
            OutputNumbering numbering(stores.ProfileFolder, stores.Chosen);
            DocumentFields::DocumentPtr document = SequenceDocument(plan, i, &shaper);
            // The document is replaced before it is drawn, so the picture carries the code just
            // taken; one that needs no numbers is drawn as it stands.
            if (numbering.Run().Needed(*document)) {
                document = numbering.Run().Apply(document, numbering.Run().Take(document));
            }
            const std::vector<unsigned char> bytes = SequencePicture(document, &shaper);
            StopWhenAsked(stop);
            // An Uncertain result has its accounting finished here, before the next file gets its
            // own numbering.
            if (ZiverFileExport::WritePrepared(numbering.Run(), plan.Targets[i], bytes, std::string("series"))
                == PublicationState::Uncertain) {
                ZiverFileExport::FinishAccounting(numbering.Run());
            }
            progress(static_cast<std::int32_t>(i + 1));
        }
        // Null tells the caller that there was no shortage and the loop reached its last file.
        return nullptr;
    });
}

}
