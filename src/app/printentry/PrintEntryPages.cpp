// Page providers wrapped for a print.
#include "printentry/PrintEntryPages.h"

#include "core/services/TamselError.h"
#include "printqueue/DirectPrintProgress.h"
#include "rendering/pdf/CancelledError.h"

#include <utility>

namespace Tamsel {
namespace {

// Before each page of a print, whichever provider builds it.
void CheckBeforePage(const std::stop_token& cancellation, const PrintEntry::CurrentData& current)
{
    // Cancellation comes first, so a cancelled print ends as cancelled even if its data has
    // changed as well.
    if (cancellation.stop_requested()) {
        throw CancelledError();
    }
    PrintEntryPages::CheckCurrent(current);
}

}

void PrintEntryPages::CheckCurrent(const PrintEntry::CurrentData& current)
{
    // A print given no check counts as current.
    if (current && !current()) {
        throw InvalidDataError("Данные изменились. Повторите действие");
    }
}

PrintEntry::PageProvider PrintEntryPages::Guarded(
    PrintEntry::PageProvider pages, std::stop_token cancellation, PrintEntry::CurrentData current)
{
    // The wrapper owns the provider, the token and the check, so it may be stored after the
    // caller's copies are gone.
    return [pages = std::move(pages), cancellation = std::move(cancellation), current = std::move(current)](
               std::int32_t index) {
        CheckBeforePage(cancellation, current);
        return pages(index);
    };
}

PrintEntry::LabelPageProvider PrintEntryPages::Guarded(
    PrintEntry::LabelPageProvider pages, std::stop_token cancellation, PrintEntry::CurrentData current)
{
    return [pages = std::move(pages), cancellation = std::move(cancellation), current = std::move(current)](
               std::int32_t index, std::int32_t dpi) {
        CheckBeforePage(cancellation, current);
        return pages(index, dpi);
    };
}

PrintEntry::PageProvider PrintEntryPages::AtDpi(PrintEntry::LabelPageProvider pages, std::int32_t dpi)
{
    return [pages = std::move(pages), dpi](std::int32_t index) { return pages(index, dpi); };
}

PrintEntry::PageProvider PrintEntryPages::Shifted(PrintEntry::PageProvider pages, std::int32_t offset)
{
    // With offset 10, index 0 builds page 10. The sum is not checked against the page count, so
    // the plan must be cut to match.
    return [pages = std::move(pages), offset](std::int32_t index) { return pages(index + offset); };
}

PrintEntry::PageProvider PrintEntryPages::FromWorker(PrintEntry::PageProvider pages)
{
    return [pages = std::move(pages)](std::int32_t index) {
        std::unique_ptr<Scene> scene;
        std::exception_ptr failure;
        // The lambda writes to locals by reference, so this relies on OnUiThread returning only
        // after the lambda has run. An exception is caught on the UI thread, carried over in
        // failure and thrown again on the calling worker.
        DirectPrintProgress::OnUiThread([&] {
            try {
                scene = pages(index);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        if (failure) {
            std::rethrow_exception(failure);
        }
        return scene;
    };
}

PrintEntry::OnStart PrintEntryPages::FromWorker(PrintEntry::OnStart onStart)
{
    // An empty handler stays empty, so that the receiver can still test for it.
    if (!onStart) {
        return {};
    }
    return [onStart = std::move(onStart)](std::int32_t pageCount) {
        std::exception_ptr failure;
        DirectPrintProgress::OnUiThread([&] {
            try {
                onStart(pageCount);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        // A failing handler thus fails the call on the worker, where the sending code can stop.
        if (failure) {
            std::rethrow_exception(failure);
        }
    };
}

}
