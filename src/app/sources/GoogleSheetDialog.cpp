// The Google sheet dialog, its download under the dialog's cancellation, and the connection
// through a snapshot file that is never left behind.
#include "sources/GoogleSheetDialog.h"

#include "appcore/googlesheets/GoogleSheets.h"
#include "appcore/sources/GoogleSnapshot.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/IoError.h"
#include "platform/files/FileSystem.h"
#include "platform/files/PathText.h"
#include "rendering/pdf/CancelledError.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/OnWorker.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/fields/UField.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/layouts/DockLayout.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <qcoro/qcorofuture.h>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

namespace Tamsel {

namespace {

// Asks for a Google sheet link, downloads the sheet into a snapshot file and hands that file to a
// connecting callback. ConnectGoogle picks the snapshot name and awaits Ask, which shows the
// window; there Connect checks the link, runs the download and answers "ok". The accepted link
// travels back through a shared optional, as the form dies with its window. A stop source ties the
// download to the window, and the snapshot is deleted once it has been used or is no longer
// wanted.
DesignKit::TokenText* Wrapped(UiContext& context, const std::string& token, const QString& text, double size)
{
    auto* line = new DesignKit::TokenText(context, token, text, size);
    line->SetWrapping(true);
    return line;
}

// The form and its download; lives with the window, and stops a running download when the window
// goes.
class GoogleSheetWindow final : public QObject {
public:
    // The form is a child of the window and is deleted with it, so nobody else frees it. kept is
    // filled just before the window answers.
    GoogleSheetWindow(UiContext& context, DialogWindow& window, GoogleSheetDialog::Download downloading,
        std::string snapshot, std::shared_ptr<std::optional<std::string>> kept)
        : QObject(&window)
        , context_(context)
        , window_(&window)
        , downloading_(std::move(downloading))
        , snapshot_(std::move(snapshot))
        , kept_(std::move(kept))
    {
        auto* body = new QWidget;
        auto* dock = new DockLayout(body);
        // The footer's actions read the members when they run, so it can be built before link_,
        // error_ and status_ exist.
        dock->Add(Footer(), DockSide::Bottom);
        auto* rows = new QWidget;
        QVBoxLayout* form = StackLayout(rows, QMargins(20, 16, 20, 16), 8);
        form->addWidget(new DesignKit::TokenText(context_, "Text", QStringLiteral("Ссылка на таблицу"), 13));
        link_ = context_.Field("google-sheet.link", "Ссылка на таблицу", QString(), "");
        link_->setFixedHeight(28);
        // textEdited fires on the user's typing, not on setText. error_ is still null here; the
        // lambda reads it through this when it runs.
        connect(link_, &QLineEdit::textEdited, this, [this] {
            link_->SetInvalid(false);
            error_->hide();
        });
        form->addWidget(link_);
        error_ = Wrapped(context_, "ErrorText", QString(), 12);
        error_->setObjectName(QStringLiteral("google-sheet.error"));
        error_->hide();
        form->addWidget(error_);
        status_ = new DesignKit::TokenText(context_, "TextMuted", QStringLiteral("Чтение таблицы"), 12);
        status_->setObjectName(QStringLiteral("google-sheet.status"));
        status_->hide();
        form->addWidget(status_);
        form->addSpacing(6);
        form->addWidget(Instructions());
        form->addWidget(Wrapped(context_, "TextMuted", QStringLiteral("Таблица открывается только для чтения."), 12));
        form->addStretch(1);
        dock->Add(Dialogs::FormRows(context_, "google-sheet", rows), DockSide::Top);
        UPanel* root = context_.Panel("google-sheet.root", "Google Таблица", body, "body");
        StackLayout(&window)->addWidget(root);
        window.installEventFilter(this);
    }

    // Covers a window destroyed without emitting finished; a repeated stop request has no further
    // effect.
    ~GoogleSheetWindow() override { stop_.request_stop(); }
    GoogleSheetWindow(const GoogleSheetWindow&) = delete;
    GoogleSheetWindow& operator=(const GoogleSheetWindow&) = delete;

    void Stop() { stop_.request_stop(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The field takes the focus once the window is shown: before, the window has none to give.
        if (watched == window_ && event->type() == QEvent::Show) {
            link_->setFocus();
        }
        // Returning false lets the window handle the event itself.
        return false;
    }

private:
    QWidget* Instructions()
    {
        auto* box = new DesignKit::TokenBox(context_, "Desk", std::nullopt, 8);
        box->SetPadding(QMargins(12, 10, 12, 10));
        auto* column = new QWidget;
        QVBoxLayout* stack = StackLayout(column, {}, 4);
        auto* title = new DesignKit::TokenText(context_, "Text", QStringLiteral("Как получить ссылку"), 13);
        title->SetWeight(600);
        stack->addWidget(title);
        for (const QString& step : {QStringLiteral("1. Откройте таблицу в Google Таблицах."),
                 QStringLiteral("2. Нажмите «Настройки доступа» и выберите «Все, у кого есть ссылка» — «Читатель»."),
                 QStringLiteral("3. Нажмите «Копировать ссылку» и вставьте её сюда.")}) {
            stack->addWidget(Wrapped(context_, "Text", step, 12));
        }
        stack->addSpacing(4);
        stack->addWidget(Wrapped(context_, "TextMuted",
            QStringLiteral("Или: «Файл → Поделиться → Опубликовать в интернете», выберите лист и формат «CSV», скопируйте ссылку."),
            12));
        box->SetChild(column);
        return box;
    }

    QWidget* Footer()
    {
        // The QPointer turns null when the window is deleted, so a late call does nothing.
        UButton* cancel = context_.Button("google-sheet.cancel", QStringLiteral("Отмена"), [window = window_] {
            if (window) {
                window->close();
            }
        });
        connect_ = context_.Async("google-sheet.connect", QStringLiteral("Подключить"), [this] { return Connect(); },
            std::nullopt, "primary");
        for (UButton* action : {cancel, connect_}) {
            Dialogs::FitAction(*action);
        }
        auto* footer = new QWidget;
        QVBoxLayout* stack = StackLayout(footer);
        stack->addWidget(DesignKit::Divider(context_, false));
        stack->addWidget(DesignKit::Footer(nullptr, cancel, connect_, true));
        return footer;
    }

    void ShowError(const std::string& text)
    {
        error_->SetText(QString::fromStdString(text));
        error_->show();
    }

    // Runs one attempt. A refused link or a failed download leaves the window open with the
    // message shown, and success ends in Answer.
    QCoro::Task<> Connect()
    {
        const std::string link = link_->text().trimmed().toStdString();
        error_->hide();
        std::string refusal;
        // When the link yields no address, refusal holds the message, and the attempt ends before
        // the button is disabled or the status shown.
        if (!GoogleSheets::CsvAddress(link, refusal)) {
            ShowError(refusal);
            link_->SetInvalid(true);
            co_return;
        }
        status_->show();
        // Keeps the button from starting a second download to the same snapshot while this one
        // runs.
        connect_->setEnabled(false);
        // The window may be gone when the download ends: only what the guard still holds is used.
        const QPointer<GoogleSheetWindow> self(this);
        // Copied into the coroutine, since snapshot_ is gone if the form is deleted during the
        // await.
        const std::string snapshot = snapshot_;
        std::optional<std::string> failure;
        try {
            QCoro::Task<> downloading = downloading_(link, snapshot, stop_.get_token());
            co_await std::move(downloading);
            if (self && window_) {
                *kept_ = link;
                // kept_ is set before this, because Ask reads it once the dialog has a result.
                window_->Answer("ok");
            } else {
                // Written as the window closed: nobody reads it.
                GoogleSheetDialog::RemoveSnapshot(snapshot);
            }
        } catch (const CancelledError&) {
            // Closing the window stopped it.
        } catch (const Orvane::Platform::IoError& refused) {
            // Only stored here; showing it needs the form, whose existence is checked after the
            // try.
            failure = refused.what();
        } catch (const InvalidDataError& refused) {
            failure = refused.what();
        }
        if (!self) {
            co_return;
        }
        if (failure) {
            ShowError(*failure);
        }
        // Reached after success, a caught failure or cancellation while the form exists, so a
        // failed attempt can be repeated.
        status_->hide();
        connect_->setEnabled(true);
    }

    UiContext& context_;
    QPointer<DialogWindow> window_;
    GoogleSheetDialog::Download downloading_;
    std::string snapshot_;
    std::stop_source stop_;
    UField* link_ = nullptr;
    DesignKit::TokenText* error_ = nullptr;
    DesignKit::TokenText* status_ = nullptr;
    UButton* connect_ = nullptr;
    // Shared with Ask, which reads the link when the window and this form may be gone.
    std::shared_ptr<std::optional<std::string>> kept_;
};

}

// Returns the link when the snapshot is ready for use, and nothing when the window ended in any
// other way. With a link, the snapshot file passes to the caller, who must delete it.
QCoro::Task<std::optional<std::string>> GoogleSheetDialog::Ask(
    UiContext& context, QWidget& owner, Download downloading, std::string snapshot)
{
    std::unique_ptr<DialogWindow> window = Dialogs::Create(context, WindowId, "Google Таблица", 520, 360);
    Dialogs::CloseOnly(*window);
    const auto kept = std::make_shared<std::optional<std::string>>();
    auto* form = new GoogleSheetWindow(context, *window, std::move(downloading), snapshot, kept);
    // Closed in any way, a running download is stopped at once.
    QObject::connect(window.get(), &QDialog::finished, form, [form] { form->Stop(); });
    // The form and its finished connection need the window's pointer, so both are set up before
    // ownership moves away here.
    const std::optional<std::string> result = co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), &owner);
    if (result != "ok") {
        // kept is set only after a completed download, so a value here means the file was written
        // although the result is not "ok".
        if (*kept) {
            // The download ended as the window was closing.
            RemoveSnapshot(snapshot);
        }
        co_return std::nullopt;
    }
    co_return std::move(*kept);
}

// Returns what Connecting gives, or nothing when the dialog gave no link. A failure of Connecting
// is rethrown after the snapshot is deleted.
QCoro::Task<std::optional<std::string>> GoogleSheetDialog::ConnectGoogle(Connection connection)
{
    // A run that ended between the write and the delete below left its snapshot; a day later it goes.
    GoogleSnapshot::RemoveStale(connection.ProfileFolder, std::chrono::system_clock::now());
    const std::string snapshot = Orvane::Platform::PathText::Join(connection.ProfileFolder, GoogleSnapshot::NewName());
    QCoro::Task<std::optional<std::string>> asking
        = Ask(connection.Context, connection.Owner, connection.Downloading, snapshot);
    const std::optional<std::string> link = co_await std::move(asking);
    if (!link) {
        co_return std::nullopt;
    }
    // The exception is held so that one delete serves both success and failure; rethrowing inside
    // the handler would skip it.
    std::exception_ptr failure;
    std::optional<std::string> id;
    try {
        QCoro::Task<std::optional<std::string>> connecting = connection.Connecting(snapshot, *link, "Google Таблица");
        id = co_await std::move(connecting);
    } catch (...) {
        failure = std::current_exception();
    }
    RemoveSnapshot(snapshot);
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return id;
}

// Swallows an IoError from the delete, so it cannot replace the result or the exception
// ConnectGoogle is about to pass on.
void GoogleSheetDialog::RemoveSnapshot(const std::string& snapshot)
{
    try {
        Orvane::Platform::FileSystem::Remove(snapshot);
    } catch (const Orvane::Platform::IoError&) {
        // Removed a day later by the next connection.
    }
}

GoogleSheetDialog::Download GoogleSheetDialog::ProgramDownload()
{
    // Parameters are taken by value because a coroutine keeps them in its frame, where they
    // outlive the caller's arguments.
    return [](std::string link, std::string snapshot, std::stop_token stop) -> QCoro::Task<> {
        // The 20 MB of a large sheet are written where they were downloaded, never on the UI thread.
        // The work gives the snapshot's length: a worker's work has a result.
        QFuture<std::size_t> downloading
            = OnWorker([link = std::move(link), snapshot = std::move(snapshot), stop = std::move(stop)] {
                  const std::vector<unsigned char> bytes = GoogleSheets::Download(link, stop);
                  // A stop that comes as the download finishes is caught here, before the snapshot
                  // is written. One that comes during the write is left to Connect and Ask, which
                  // remove the file.
                  if (stop.stop_requested()) {
                      throw CancelledError();
                  }
                  Paths::Atomic(snapshot, bytes, SnapshotLimit);
                  return bytes.size();
              });
        // The length is dropped; the await makes the task end only after the write, so Connect
        // answers with the file in place.
        co_await downloading;
    };
}

}
