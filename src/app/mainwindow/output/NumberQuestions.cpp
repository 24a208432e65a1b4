// The questions about an output run's numbers.
#include "mainwindow/output/NumberQuestions.h"

#include "appcore/numbering/FieldNumbering.h"
#include "appcore/pool/DefaultCodePool.h"
#include "appcore/pool/WorkspaceFailure.h"
#include "core/json/Json.h"
#include "mainwindow/barcodes/CounterBackQuestion.h"
#include "toolkit/context/OnWorker.h"
#include "toolkit/dialogs/Dialogs.h"

#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <utility>

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

// Puts the run's number questions to the user and answers with a bool that tells the caller
// whether to go on. ConfirmNumbers asks the pool first and then looks at what the numbering still
// lacks, so a completed pool request does not by itself mean that enough codes were found. Dialogs
// suspend these coroutines, so an owner window used after a wait is held in a QPointer, which
// turns null if the window is destroyed. The numbering is used by reference on a worker thread and
// must outlive the wait.
QCoro::Task<bool> NumberQuestions::CoverFromPool(UiContext& context, QWidget* owner, FieldNumbering& numbering)
{
    const QPointer<QWidget> over = owner;
    while (numbering.Short()) {
        // C++ does not allow co_await inside a catch handler, so the failure is only noted there
        // and the question is asked after it.
        bool lost = false;
        try {
            // Whether the store is pooled is read with the work: both touch the store's files.
            QFuture<bool> covering = OnWorker([&numbering](std::stop_token stop) {
                DefaultCodePool pool;
                numbering.CoverFromPool(pool, std::move(stop));
                return true;
            });
            co_await std::move(covering);
        } catch (const WorkspaceFailure&) {
            lost = true;
        }
        // The pool answered, so the loop ends even if codes are still missing; ConfirmNumbers
        // checks for that itself.
        if (!lost) {
            co_return true;
        }
        // If the owner is gone there is nobody to ask, and the answer is false. A yes goes round
        // the loop and tries again.
        if (!over || !co_await Dialogs::Confirm(context, over, "pool-offline",
                "Не удалось получить коды маркировки: нет связи с сервером. Проверьте подключение к сети и нажмите «Повторить».",
                "Повторить", false, std::string("Печать"))) {
            co_return false;
        }
    }
    co_return true;
}

QCoro::Task<bool> NumberQuestions::ConfirmNumbers(
    UiContext& context, QWidget* owner, FieldNumbering& numbering, bool exporting, OpenCodes openCodes)
{
    if (!co_await CoverFromPool(context, owner, numbering)) {
        co_return false;
    }
    if (numbering.Short()) {
        std::string message = numbering.Summary() + "\n" + numbering.ShortageProduct();
        co_await ShowMarkShortage(context, owner, std::move(message), std::move(openCodes));
        co_return false;
    }
    // Reached only with enough codes, so a run that exports marks needs no confirmation of counter
    // ranges.
    if (numbering.ExportsMarks()) {
        co_return true;
    }
    std::string text = std::string(exporting ? "Экспортировать" : "Напечатать") + " этикетки с указанными номерами?\n"
        + numbering.Summary();
    co_return co_await Dialogs::Confirm(context, owner, "print-counters", std::move(text),
        exporting ? "Экспортировать" : "Напечатать");
}

QCoro::Task<> NumberQuestions::ShowMarkShortage(UiContext& context, QWidget* owner, std::string message, OpenCodes openCodes)
{
    const QPointer<QWidget> over = owner;
    const bool load = co_await Dialogs::Confirm(context, owner, "mark-shortage", std::move(message), "Загрузить коды",
        false, std::string("Печать"));
    // The owner may have closed during the question, and the callback may be empty; either way
    // nothing opens.
    if (load && over && openCodes) {
        openCodes(over);
    }
}

QCoro::Task<bool> NumberQuestions::ConfirmSamples(UiContext& context, QWidget* owner,
    std::vector<DocumentFields::DocumentPtr> documents, std::function<void()> connect)
{
    // One column field in any of the documents is enough to stop the print.
    const bool fed = std::any_of(documents.begin(), documents.end(), [](const DocumentFields::DocumentPtr& document) {
        const auto fields = DocumentFields::List(*document);
        return std::any_of(fields.begin(), fields.end(), [](const Json& field) { return DocumentFields::IsColumn(field); });
    });
    if (!fed) {
        co_return true;
    }
    if (co_await Dialogs::Confirm(context, owner, "print-samples", "Нет данных для печати. Подключите таблицу.",
            "Подключить таблицу")
        && connect) {
        connect();
    }
    co_return false;
}

QCoro::Task<bool> NumberQuestions::CounterBackAllowed(
    UiContext& context, QWidget* owner, Json counter, std::int64_t next, std::int64_t current)
{
    // No text means that there is nothing to warn about.
    std::optional<std::string> text = CounterBackQuestion::Text(counter, next, current);
    if (!text) {
        co_return true;
    }
    co_return co_await Dialogs::Confirm(context, owner, "counter-back", std::move(*text), "Уменьшить номер");
}

}
