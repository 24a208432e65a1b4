// The page provider as a print uses it: checked before every page, shifted to a range, called from
// a worker; and the entry's work on a worker awaited from the UI thread.
#pragma once

#include "appcore/work/ProgramWorkers.h"
#include "printentry/PrintEntry.h"

#include <QFuture>
#include <QPromise>

#include <exception>
#include <memory>

namespace Tamsel {

class PrintEntryPages {
public:
    PrintEntryPages() = delete;

    // Fails with "Данные изменились. Повторите действие" when the check says the data changed.
    static void CheckCurrent(const PrintEntry::CurrentData& current);
    // Before each page: CancelledError once cancelled, then the current-data check.
    static PrintEntry::PageProvider Guarded(
        PrintEntry::PageProvider pages, std::stop_token cancellation, PrintEntry::CurrentData current);
    static PrintEntry::LabelPageProvider Guarded(
        PrintEntry::LabelPageProvider pages, std::stop_token cancellation, PrintEntry::CurrentData current);
    // The label printer's pages at its dpi.
    static PrintEntry::PageProvider AtDpi(PrintEntry::LabelPageProvider pages, std::int32_t dpi);
    // Page i builds page i + offset of the given provider.
    static PrintEntry::PageProvider Shifted(PrintEntry::PageProvider pages, std::int32_t offset);
    // Callable from a worker: each page is built on the UI thread, its failure raised on the caller's.
    static PrintEntry::PageProvider FromWorker(PrintEntry::PageProvider pages);
    static PrintEntry::OnStart FromWorker(PrintEntry::OnStart onStart);

    // Runs the work on one of the program's workers; the future holds its result or failure.
    template <typename T, typename Work> static QFuture<T> OnWorker(Work work)
    {
        auto promise = std::make_shared<QPromise<T>>();
        QFuture<T> result = promise->future();
        promise->start();
        ProgramWorkers::Threads().Submit([promise, work = std::move(work)](std::stop_token) mutable {
            try {
                promise->addResult(work());
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return result;
    }
};

}
