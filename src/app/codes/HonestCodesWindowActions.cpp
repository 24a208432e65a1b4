// What the marking-codes window's buttons and rows do: a code file or PDF loaded, a loaded file
// removed, a product renamed, and the store's failures shown over the window.
#include "codes/HonestCodesWindow.h"

#include "appcore/codes/CodeFileText.h"
#include "appcore/codes/HonestPdfCodes.h"
#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/host/faults/ExpectedFailure.h"
#include "codes/CodeFilePicker.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"
#include "core/text/WhiteSpaceText.h"
#include "rendering/pdf/CancelledError.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/OnWorker.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/dialogs/formkit/DataWindowChrome.h"
#include "toolkit/dialogs/valueforms/ValueForms.h"

#include <qcoro/qcorofuture.h>

#include <filesystem>

namespace Tamsel {

namespace {

// Runs the user's actions as coroutines, with file reading and store calls on workers and dialogs
// and drawing on the UI thread. Load chooses and checks a file, then wraps LoadFile, which reads
// it, imports it, lets the pool exchange codes, refreshes the list and reports skipped lines.
// RemoveFile and ProductActions are started through Safely, which turns expected failures into a
// dialog, and both finish with Refresh. The token of stop_ goes into the PDF read, the import job
// and the pool calls, so closing the window reaches work still under way.
constexpr const char* TooLarge = "Файл кодов больше 64 МБ";

// A text file fills Lines alone; Pages and PageCount are set only for a PDF and stay empty
// otherwise.
struct FileCodes {
    std::vector<std::string> Lines;
    std::optional<HonestFile::PageMap> Pages;
    std::optional<std::int32_t> PageCount;
};

}

// The action is taken by value, so what it captured stays alive in this frame while it is awaited.
QCoro::Task<> HonestCodesWindow::Safely(std::function<QCoro::Task<>()> action)
{
    std::exception_ptr failure;
    try {
        co_await action();
    } catch (...) {
        if (!ExpectedFailure::Is(std::current_exception())) {
            throw;
        }
        // Kept for after the handler, because C++ does not allow co_await inside a catch block and
        // the dialog has to be awaited.
        failure = std::current_exception();
    }
    if (failure) {
        QCoro::Task<> showing = Dialogs::Error(context_, window_, failure);
        co_await std::move(showing);
    }
}

QCoro::Task<> HonestCodesWindow::Load()
{
    QPointer<HonestCodesWindow> alive(this);
    std::string title = "Файл кодов «Честного знака»";
    QCoro::Task<std::optional<std::string>> picking
        = links_.PickFile ? links_.PickFile(window_, std::move(title)) : PickCodeFileOver(context_, window_, std::move(title));
    const std::optional<std::string> path = co_await std::move(picking);
    if (!path || !alive) {
        co_return;
    }
    const std::string name = std::filesystem::path(*path).filename().string();
    Paths::Selection selection(*path, false);
    // Runs before the waiting state is turned on, so a throw here leaves nothing to switch back.
    CodeFileText::CheckFile(selection, TooLarge);
    // Tested after the chooser, not before it: another load may have begun while the chooser was
    // open.
    if (waiting_) {
        co_return;
    }
    // The failure is held so that the waiting state ends on both paths before it is passed on. If
    // the window closed meanwhile, the failure is dropped with it.
    std::exception_ptr failure;
    try {
        co_await LoadFile(std::move(selection), name);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive || Closing()) {
        co_return;
    }
    Waiting(false);
    // A cancelled load ends quietly; other failures go on to the caller.
    if (failure && !IsCancellation(failure)) {
        std::rethrow_exception(failure);
    }
}

// Turns the waiting state on and does not turn it off, whether it returns or throws. Whoever
// awaits it must do that, as Load does.
QCoro::Task<> HonestCodesWindow::LoadFile(Paths::Selection selection, std::string name)
{
    QPointer<HonestCodesWindow> alive(this);
    // A copy of the token shares the stop state, so the workers can ask it even after this object
    // is gone.
    const std::stop_token stop = stop_.get_token();
    Waiting(true);
    const bool pdf = HonestPdfCodes::IsPdf(selection.Path());
    auto fileRead = OnWorker([selection, pdf, stop] {
        FileCodes read;
        if (pdf) {
            HonestPdfCodes::Contents contents = HonestPdfCodes::Read(selection, stop);
            read.Lines = std::move(contents.Lines);
            read.Pages = HonestFile::PageMap(contents.Pages.begin(), contents.Pages.end());
            read.PageCount = contents.PageCount;
        } else {
            read.Lines = CodeFileText::Lines(CodeFileText::Read(selection, TooLarge));
        }
        return read;
    });
    FileCodes codes = co_await fileRead;
    if (!alive || Closing()) {
        co_return;
    }
    const HonestCodeStore* store = &links_.Store;
    // The file is recorded under the organisation chosen at this moment; the copy keeps the worker
    // away from a member of the UI thread.
    const std::string organisation = organisation_;
    const std::string path = selection.Path();
    auto importing = OnWorker([store, name, organisation, path, codes = std::move(codes), stop] {
        // The window may have closed between the read and the start of this job. This is the last
        // look at the token: Import is not given it, so an import that has begun is not stopped
        // from here.
        if (stop.stop_requested()) {
            throw CancelledError();
        }
        HonestFile record = HonestFiles::Source(name, organisation, path);
        record.Pages = codes.Pages;
        record.PageCount = codes.PageCount;
        HonestCodeStore::ImportOptions options;
        options.File = std::move(record);
        return store->Import(name, codes.Lines, options);
    });
    const HonestImport imported = co_await importing;
    if (!alive || Closing()) {
        co_return;
    }
    // A pooled store lists the pool's counts: the new codes show once an exchange has given them to
    // the pool. It runs now, after a tick still running, rather than at the next tick; without a
    // connection they go at a later one. A store not bound yet may bind at this tick.
    if (links_.Pool.Active()) {
        try {
            co_await links_.Pool.Synchronize(stop);
        } catch (const CancelledError&) {
        } catch (...) {
            // The codes are already in the store, so an exchange that fails in an expected way
            // does not make the load fail; Refresh and the report still follow.
            if (!ExpectedFailure::Is(std::current_exception())) {
                throw;
            }
        }
        if (!alive || Closing()) {
            co_return;
        }
    } else {
        links_.Pool.Tick();
    }
    co_await Refresh();
    // Called with an empty text too when no line was skipped, which lets the receiver take back an
    // earlier report.
    if (alive && !Closing() && links_.Report) {
        links_.Report(imported.SkippedLines());
    }
}

QCoro::Task<> HonestCodesWindow::RemoveFile()
{
    if (files_.empty() || waiting_) {
        co_return;
    }
    QPointer<HonestCodesWindow> alive(this);
    // A single file needs no menu. The choice is kept as an Id, because files_ can be replaced by
    // a Refresh while the menu is open.
    std::string chosen = files_.front().Id;
    if (files_.size() > 1) {
        std::vector<DataWindowChrome::PickEntry> entries;
        for (const HonestFile& file : files_) {
            entries.emplace_back(file.Id, file.Name);
        }
        std::string menuId = "honest-codes.remove.menu";
        QCoro::Task<std::optional<std::string>> picking
            = DataWindowChrome::Pick(*window_, *remove_, context_, std::move(menuId), std::move(entries));
        const std::optional<std::string> picked = co_await std::move(picking);
        if (!picked || !alive) {
            co_return;
        }
        chosen = *picked;
    }
    // Looked up afresh after the menu. If A and B were offered and a redraw left only B, choosing
    // A finds nothing and the removal ends without a word, as it does when the organisation has
    // changed.
    const auto found = std::find_if(files_.begin(), files_.end(), [&](const HonestFile& file) { return file.Id == chosen; });
    if (found == files_.end() || found->Owner() != organisation_) {
        co_return;
    }
    // Copied because the awaits below let a Refresh replace files_, which would leave the iterator
    // dangling.
    const HonestFile file = *found;
    const std::stop_token stop = stop_.get_token();
    // The first call passes false, and true in answer means the file is gone without a question.
    // Only after false is the user asked, and the call repeated with true.
    bool removed = co_await links_.Pool.RemoveFile(file, false, stop);
    if (!alive || Closing()) {
        co_return;
    }
    if (!removed) {
        std::string confirmId = "honest-codes.remove.confirm";
        std::string question = "Убрать файл «" + file.Name + "»?";
        std::string yesCaption = "Убрать файл";
        QCoro::Task<bool> asking = Dialogs::Confirm(context_, window_, std::move(confirmId), std::move(question), std::move(yesCaption), true);
        const bool yes = co_await std::move(asking);
        if (!yes || !alive || Closing()) {
            co_return;
        }
        co_await links_.Pool.RemoveFile(file, true, stop);
        if (!alive || Closing()) {
            co_return;
        }
    }
    // Unlike in LoadFile, a failure of this exchange is not caught here; it goes up to Safely.
    if (links_.Pool.Active()) {
        co_await links_.Pool.Synchronize(stop);
        if (!alive || Closing()) {
            co_return;
        }
    }
    co_await Refresh();
}

QCoro::Task<> HonestCodesWindow::ProductActions(HonestProduct line)
{
    QPointer<HonestCodesWindow> alive(this);
    const HonestCodeStore* store = &links_.Store;
    const std::string gtin = line.Gtin;
    // The name is read from the store at the click rather than taken from the drawn row. When the
    // store has none, the form starts with the GTIN.
    auto naming = OnWorker([store, gtin] { return store->NameOf(gtin); });
    const std::optional<std::string> known = co_await naming;
    if (!alive || Closing()) {
        co_return;
    }
    const auto validator = [](const Orvane::Core::Json& values) {
        const std::string name = values.value("name", std::string());
        const std::string_view trimmed = WhiteSpaceText::Trim(name);
        // The length is counted in UTF-16 units after trimming, not in bytes: 120 Cyrillic letters
        // take 240 bytes in UTF-8 and still pass, 121 are refused. A name of spaces alone trims to
        // empty and is refused too.
        if (trimmed.empty() || Orvane::Core::Utf16::Length(trimmed) > static_cast<std::size_t>(NameLimit)) {
            throw InvalidDataError("Введите название — не длиннее 120 символов.");
        }
    };
    std::string formId = "honest-codes-name";
    std::string title = "Название товара";
    Orvane::Core::Json initial = Orvane::Core::Json::object();
    initial["name"] = known.value_or(gtin);
    std::vector<ValueField> fields {ValueField {.Key = "name", .Label = "Название", .Kind = "text"}};
    QCoro::Task<std::optional<Orvane::Core::Json>> editing
        = ValueForms::Edit(context_, window_, std::move(formId), std::move(title), std::move(initial), std::move(fields), validator);
    const std::optional<Orvane::Core::Json> edited = co_await std::move(editing);
    if (!alive || Closing()) {
        co_return;
    }
    if (edited) {
        const std::string name = edited->value("name", std::string());
        auto renaming = OnWorker([store, gtin, name] {
            store->Rename(gtin, name);
            return true;
        });
        co_await renaming;
        if (!alive || Closing()) {
            co_return;
        }
    }
    // Also reached when the form was cancelled, where it only reads the list again.
    co_await Refresh();
}

}
