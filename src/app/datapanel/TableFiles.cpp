// Connected tables' files read again, their problems, the formula note, and the damaged library's
// row, offer and repair.
#include "datapanel/TableFiles.h"

#include "appcore/host/desktop/FileDrops.h"
#include "appcore/host/faults/ExpectedFailure.h"
#include "core/services/TamselError.h"
#include "data/TableData.h"
#include "data/library/DataLibrary.h"
#include "datapanel/TableFilePicker.h"
#include "datapanel/TableFileRead.h"
#include "localization/R.h"
#include "mainwindow/ShellServices.h"
#include "platform/IoError.h"
#include "sources/LabelSources.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/OnWorker.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/context/UiTimer.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QFuture>
#include <QVBoxLayout>

#include <qcoro/qcorofuture.h>

#include <chrono>
#include <filesystem>
#include <system_error>
#include <utility>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
using namespace std::chrono_literals;

// A question that closed sooner could not be shown, and is asked again.
constexpr auto SeenQuestion = 600ms;

// Reads connected tables' files again, works out the problem text a table's row shows, and offers
// to restore a damaged table list from its backup. RefreshTableFile reads on a worker, then either
// puts the new table into the library or records a problem under the table's id. The offer runs
// from AskLibraryRecovery through OfferRound and AskOnce to RecoverLibrary, and goes round again
// while the program is busy or the question closed too soon to be seen. Both paths test a weak
// copy of alive_ after long waits, because this object may be gone by then.
bool MissingFileOrFolder(const std::exception_ptr& failure)
{
    const auto missing = [](const std::error_code& code) {
        return code == std::errc::no_such_file_or_directory || code == std::errc::not_a_directory;
    };
    try {
        std::rethrow_exception(failure);
    } catch (const Orvane::Platform::IoError& error) {
        return missing(error.Code());
    } catch (const std::filesystem::filesystem_error& error) {
        return missing(error.code());
    } catch (const TamselError& error) {
        return error.Code() == "DIRECTORY_MISSING";
    } catch (...) {
        return false;
    }
}

// The caller continues the sentence with its own stop, so "Нет доступа." becomes "Нет доступа" and
// the message does not show two in a row.
std::string WithoutTrailingStops(std::string text)
{
    while (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}

std::string FileName(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

}

TableFiles::TableFiles(ShellServices& services, LabelSources& sources, DataLibrary& library, Panel panel)
    : services_(services), sources_(sources), library_(library), panel_(std::move(panel))
{
}

// Defined where UiTimer is a complete type, as deleting the timer held by offerTimer_ requires.
TableFiles::~TableFiles() = default;

std::optional<std::string> TableFiles::TableFilePath(const std::string& tableId)
{
    return sources_.TableFilePath(tableId);
}

std::optional<std::string> TableFiles::TableFileMissing(const std::string& tableId)
{
    const std::optional<std::string> path = TableFilePath(tableId);
    std::error_code ignored;
    // This overload reports through the error code instead of throwing. It returns false on an
    // error, so a path that cannot be examined also reads as not found.
    if (!path || std::filesystem::exists(*path, ignored)) {
        return std::nullopt;
    }
    return "Файл не найден: " + FileName(*path);
}

std::optional<std::string> TableFiles::TableFileProblem(const std::string& tableId)
{
    const auto& problems = sources_.TableProblems();
    const auto found = problems.find(tableId);
    // A recorded problem wins; the disk is looked at only when there is none.
    return found != problems.end() ? std::optional<std::string>(found->second) : TableFileMissing(tableId);
}

std::optional<std::string> TableFiles::FormulaNote(const TableData& table)
{
    std::string note;
    if (table.MissingFormulaValues() > 0) {
        note = "Формулы без значений: " + std::to_string(table.MissingFormulaValues())
            + ", ячейки пусты. Откройте книгу в Excel и сохраните её.";
    }
    // Both notes can apply and are then joined by one space: 3 formulas without values and 2 error
    // cells give two sentences in one message.
    if (table.ErrorCells() > 0) {
        note += (note.empty() ? "" : " ") + std::string("Ячеек с ошибками формул (например, #Н/Д): ")
            + std::to_string(table.ErrorCells()) + ", ячейки пусты.";
    }
    return note.empty() ? std::nullopt : std::optional<std::string>(note);
}

QCoro::Task<> TableFiles::RefreshTableFile(std::string tableId, bool link)
{
    // With link set, a table that came from a Google sheet goes on to the picker instead, and can
    // so be tied to a local file.
    if (!link && sources_.GoogleLink(tableId)) {
        QCoro::Task<> google = sources_.RefreshGoogle(tableId);
        co_await std::move(google);
        co_return;
    }
    const std::optional<Json> entry = sources_.LibraryItem(tableId);
    std::optional<std::string> path = TableFilePath(tableId);
    if (!entry || !path) {
        co_return;
    }
    // Stays empty when the stored table cannot be read, which does not stop the refresh: the sheet
    // is then sought by the data set's name. Unexpected failures still go up.
    std::optional<TableData> old;
    try {
        old = library_.Read(*entry);
    } catch (...) {
        if (!ExpectedFailure::Is(std::current_exception())) {
            throw;
        }
    }
    const std::string name = entry->value("name", std::string());
    if (link) {
        QCoro::Task<std::optional<std::string>> picking
            = PickTableFile(services_, QString::fromStdString("Связать «" + name + "» с файлом: CSV или XLSX"));
        const std::optional<std::string> picked = co_await std::move(picking);
        if (!picked) {
            co_return;
        }
        path = picked;
        if (FileDrops::OldTable(*path)) {
            std::string text = "Формат .xls и .ods не поддерживается. Сохраните файл как .xlsx";
            std::optional<std::string> title = "Связать с другим файлом";
            std::string close = "Понятно";
            co_await Dialogs::Message(services_.Context(), &services_.Window(), std::move(text), std::move(title), std::move(close));
            co_return;
        }
    }
    // Expires together with this object; after the wait below it must be tested before any member
    // is touched.
    const std::weak_ptr<const bool> alive = alive_;
    std::exception_ptr failure;
    try {
        // Braced initializers run in order, so StoredSheet looks at old before .Old moves it away.
        // Swapping the two would read a moved-from table.
        TableFileRead::Again again {
            .WantedSheet = TableFileRead::StoredSheet(old), .DataSetName = name, .Old = std::move(old), .Linking = link};
        QFuture<TableFileRead::Read> reading
            = OnWorker([file = *path, again = std::move(again)] { return TableFileRead::Refreshing(file, again); });
        const TableFileRead::Read read = co_await TakenWhenDone(std::move(reading));
        if (alive.expired()) {
            co_return;
        }
        // Looked up again because the table may have been removed during the read; storing over
        // the earlier entry could bring it back.
        const std::optional<Json> current = sources_.LibraryItem(tableId);
        if (!current) {
            throw InvalidDataError("Таблицы уже нет в программе.");
        }
        library_.Put(read.Table, *path, name, current);
        sources_.SetLive(tableId, std::nullopt, true);
        // The old problem and the cached table go before Changed, so that the rebuilt rows show
        // neither.
        sources_.TableProblems().erase(tableId);
        panel_.ForgetTable();
        panel_.Changed();
        if (const std::optional<std::string> note = FormulaNote(read.Table)) {
            panel_.ShowDataMessage(*note);
        }
        co_return;
    } catch (...) {
        if (!ExpectedFailure::Is(std::current_exception())) {
            throw;
        }
        failure = std::current_exception();
    }
    if (alive.expired()) {
        co_return;
    }
    std::error_code ignored;
    // Three things must hold: a refresh of the known file, a failure that means absence, and a
    // file still absent now. Erasing the problem lets TableFileProblem fall through to its own
    // check. When linking, the picked path was not stored, so that check would look at the former
    // file, and the failure is recorded instead.
    if (!link && MissingFileOrFolder(failure) && !std::filesystem::exists(*path, ignored)) {
        // The row then says "Файл не найден", not a reading error.
        sources_.TableProblems().erase(tableId);
    } else {
        sources_.TableProblems()[tableId] = "Не удалось прочитать «" + FileName(*path)
            + "»: " + WithoutTrailingStops(R::Error(failure)) + ". Таблица осталась прежней.";
    }
    panel_.Changed();
}

// Needs both a failed load and a backup with items in it. An expected failure while looking counts
// as no backup, so callers need not handle it.
bool TableFiles::LibraryCanRecover()
{
    try {
        return library_.Store().LoadError().has_value() && !library_.Store().PreviousItems().empty();
    } catch (...) {
        if (ExpectedFailure::Is(std::current_exception())) {
            return false;
        }
        throw;
    }
}

// Null when the list loaded properly. The row has no parent yet, so the caller must place it in
// the panel, which then owns it.
QWidget* TableFiles::LibraryDamagedRow()
{
    if (!library_.Store().LoadError()) {
        return nullptr;
    }
    UiContext& context = services_.Context();
    const bool recoverable = LibraryCanRecover();
    auto* row = new QWidget;
    auto* stack = new QVBoxLayout(row);
    stack->setSpacing(6);
    stack->setContentsMargins(18, 6, 18, 8);
    auto* text = new DesignKit::TokenText(context, "ErrorText",
        recoverable ? QStringLiteral("Список таблиц повреждён. Нажмите «Восстановить», чтобы открыть резервную копию.")
                    : QStringLiteral("Список таблиц повреждён. Резервной копии нет. Для восстановления обратитесь в поддержку."),
        12);
    text->SetWrapping(true);
    stack->addWidget(text);
    if (recoverable) {
        auto* recover = context.Async("editor.left.data.source.library-recover", QStringLiteral("Восстановить"),
            [this]() -> QCoro::Task<> { co_await RecoverLibrary(&services_.Window()); });
        recover->setFixedHeight(26);
        stack->addWidget(recover, 0, Qt::AlignLeft);
    }
    return row;
}

void TableFiles::AskLibraryRecovery(UiDispatcher& dispatcher)
{
    // The check runs when the posted call does, not now, so it sees the library's state at that
    // moment.
    dispatcher.Post(UiPriority::Normal, services_.Context(), &services_.Window(), [this, &dispatcher] {
        if (LibraryCanRecover()) {
            OfferRound(dispatcher, 1);
        }
    });
}

// Each round waits one second and counts against OfferRounds, even if the program was busy and
// nothing was asked. The library is checked on every round, so a repair made through the row's
// button ends the offers.
void TableFiles::OfferRound(UiDispatcher& dispatcher, std::int32_t round)
{
    if (round > OfferRounds || !LibraryCanRecover()) {
        return;
    }
    offerTimer_ = std::make_unique<UiTimer>(
        dispatcher.After(1s, UiPriority::Normal, services_.Context(), &services_.Window(), [this, &dispatcher, round] {
            // RecoveryOfferPending may be left unset, and calling an empty std::function throws,
            // so it is tested first.
            if (services_.Busy() || (panel_.RecoveryOfferPending && panel_.RecoveryOfferPending())) {
                OfferRound(dispatcher, round + 1);
                return;
            }
            ExceptionFence::Guard(services_.Context(), &services_.Window(), AskOnce(dispatcher, round));
        }));
}

QCoro::Task<> TableFiles::AskOnce(UiDispatcher& dispatcher, std::int32_t round)
{
    const std::weak_ptr<const bool> alive = alive_;
    const UiClock::TimePoint asked = dispatcher.Clock().Now();
    // Shared with the question's coroutine, which reports through it; it stays false if the
    // question fails to run or is declined.
    auto restored = std::make_shared<bool>(false);
    std::function<QCoro::Task<>()> question = [this, restored]() -> QCoro::Task<> {
        QWidget* owner = AdditionalWindows::CommandOwner(services_.Context());
        QCoro::Task<bool> recovering = RecoverLibrary(owner);
        *restored = co_await std::move(recovering);
    };
    QCoro::Task<> running = services_.Execute(std::move(question));
    co_await std::move(running);
    // The time open tells a refusal from a question that was not seen: closed after 700 ms it ends
    // the offers, after 200 ms it leads to another round.
    if (alive.expired() || *restored || dispatcher.Clock().Now() - asked > SeenQuestion) {
        co_return;
    }
    OfferRound(dispatcher, round + 1);
}

QCoro::Task<bool> TableFiles::RecoverLibrary(QWidget* owner)
{
    const std::weak_ptr<const bool> alive = alive_;
    // Named: g++ 12 mishandles string temporaries handed to a coroutine's parameters.
    std::string id = "data-recover";
    std::string title = "Список таблиц повреждён";
    std::string question = "Восстановить список таблиц из резервной копии?";
    std::vector<DialogAnswer> answers {{"yes", "Восстановить"}, {"cancel", "Не сейчас"}};
    const std::string answer = co_await Dialogs::Choice(
        services_.Context(), owner, std::move(id), std::move(title), std::move(question), std::move(answers));
    // Comes before the answer is looked at, since both outcomes below use panel_ or library_.
    if (alive.expired()) {
        co_return false;
    }
    if (answer != "yes") {
        panel_.Changed();
        co_return false;
    }
    // The list is restored before the cache is dropped and the panel rebuilt, so the rebuild reads
    // the restored items. If restoring throws, the panel is left alone and no success is
    // announced.
    library_.Store().RecoverPrevious();
    panel_.ForgetTable();
    panel_.Changed();
    panel_.ShowDataMessage("Список таблиц восстановлен");
    co_return true;
}

}
