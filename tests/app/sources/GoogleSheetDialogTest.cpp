// "Google Таблица" over a local HTTPS stand-in answering as the sheets' CSV export: a link the
// address check refuses and an answer the download refuses leave their text under the field, the
// download keeps "Подключить" disabled and closing the dialog stops it, a sheet connects through
// the data panel's own dialog, and no snapshot of the sheet is left in the profile, not even one
// written by a download that ended after the dialog closed.
#include "../datapanel/DataPanelFixture.h"

#include "appcore/googlesheets/GoogleSheets.h"
#include "appcore/sources/GoogleSnapshot.h"
#include "sources/GoogleSheetDialog.h"
#include "sources/LabelSources.h"
#include "toolkit/fields/UField.h"
#include "toolkit/kit/DesignKit.h"

#include "platform/files/PathText.h"
#include "toolkit/context/OnWorker.h"

#include "support/AnswerGate.h"
#include "support/HttpsStandIn.h"

#include <qcoro/qcorofuture.h>

#include <atomic>
#include <fstream>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A download that ignores the stop and writes its snapshot once the gate opens. Its state comes as
// arguments: the dialog's copy of the callable is gone by then.
QCoro::Task<> LateDownload(AnswerGate* gate, std::atomic<bool>* finished, std::string path)
{
    // The lambda holds its own copies of the gate pointer and the path, because the worker thread
    // may still be blocked in Wait() long after the caller's objects are gone. The gate itself
    // must outlive the worker.
    QFuture<bool> writing = Tamsel::OnWorker([gate, path] {
        gate->Wait();
        // The stream is a temporary, closed when this full expression ends, so the file is
        // complete on disk before the future finishes.
        return static_cast<bool>(std::ofstream(path) << "a\n1\n");
    });
    // The flag is raised only once this coroutine resumes after the write, so a test that sees it
    // true knows the file has been written.
    co_await writing;
    *finished = true;
}

// Runs the dialog against a local HTTPS server whose routes are told apart by the sheet id in the
// path, one id per kind of answer. Tests start the connect coroutine, drive the dialog through the
// helpers below, then await the coroutine for the stored id or an empty result.
class GoogleSheetDialogTest : public DataPanelFixture {
protected:
    void SetUp() override
    {
        // The order matters: routes are registered before the server starts, the port is read from
        // the started server for the sheet settings, and the shell comes last so it runs with
        // those settings already in place.
        DataPanelFixture::SetUp();
        // Two data rows under the header; the connect test counts them in the stored table.
        server_.Routes().Get("/spreadsheets/d/sheetok12345/export", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("Артикул,Цена\nA-1,10\nA-2,20\n", "text/csv");
        });
        // A sign-in page comes back with the default success status, so the status alone cannot
        // show the refusal. The test expects it to be worded as missing access.
        server_.Routes().Get("/spreadsheets/d/signin123456/export", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<!DOCTYPE html><html><body>Войдите в аккаунт</body></html>", "text/html");
        });
        server_.Routes().Get("/spreadsheets/d/notfound1234/export", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("<html><body>Not Found</body></html>", "text/html");
        });
        // A successful but empty CSV body, which has to be refused as a sheet without data rather
        // than stored as an empty table.
        server_.Routes().Get("/spreadsheets/d/emptysheet12/export", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("", "text/csv");
        });
        // Blocks the server's handler until gate_ opens in TearDown, so the download stays
        // unanswered for the whole test body.
        server_.Routes().Get("/spreadsheets/d/hangingsheet/export", [this](const httplib::Request&, httplib::Response& response) {
            gate_.Wait();
            response.set_content("a\n1\n", "text/csv");
        });
        server_.Start();
        Tamsel::GoogleSheets::Configure({.DocumentHost = "localhost",
            .UserContentSuffix = ".sheets-content.test",
            .Port = server_.Port(),
            .CertificateAuthorities = server_.AuthorityFile(),
            .Resolve = {"localhost:" + std::to_string(server_.Port()) + ":127.0.0.1"},
            .HeadersDeadline = 20s,
            .Deadline = 30s});
        shell_ = Shell();
    }
    void TearDown() override
    {
        // The shell goes first, while the server and its settings still stand. The gate is then
        // opened so that a handler blocked in the hanging route can return, and the settings are
        // reset because they are set through a static call and would otherwise carry this server's
        // port into later tests.
        shell_.reset();
        gate_.Open();
        Tamsel::GoogleSheets::Configure({});
        DataPanelFixture::TearDown();
    }

    // Builds the address a user copies from the browser, in its edit form and without a port. The
    // server answers under /export on its own port, so the code under test has to turn one into
    // the other.
    static std::string Link(const std::string& sheet) { return "https://localhost/spreadsheets/d/" + sheet + "/edit#gid=0"; }

    // Looks the window up anew on each call instead of keeping a pointer. The helpers below
    // dereference the result, so a test asserts that it is not null before using them.
    QWidget* Dialog() { return WaitForWindow(*shell_, "google-sheet"); }
    QWidget* Element(const std::string& id) { return DialogTestSupport::DialogFixture::Element(*Dialog(), id); }
    QWidget* Named(const std::string& name) { return Dialog()->findChild<QWidget*>(QString::fromStdString(name)); }
    QString ErrorLine()
    {
        auto* line = dynamic_cast<Tamsel::DesignKit::TokenText*>(Named("google-sheet.error"));
        // A hidden line reads as empty whatever text it still holds, which lets tests wait for an
        // error simply by waiting for a non-empty string.
        return line->isVisible() ? line->Text() : QString();
    }
    Tamsel::UField& LinkField() { return *static_cast<Tamsel::UField*>(Element("google-sheet.link")); }
    Tamsel::UButton& ConnectButton() { return *DialogTestSupport::DialogFixture::Button(*Dialog(), "google-sheet.connect"); }
    // Returns right after the click, with any download still running; callers wait for the status
    // or the error line themselves.
    void Submit(const std::string& link)
    {
        Retype(*Dialog(), "google-sheet.link", QString::fromStdString(link));
        Click(&ConnectButton());
    }
    // Looks at the top level of the profile folder without descending. Directory order is
    // unspecified, so tests compare the count or a list of at most one name.
    std::vector<std::string> Snapshots() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(profile.Path())) {
            if (Tamsel::GoogleSnapshot::IsName(entry.path().filename().string())) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }

    HttpsStandIn server_;
    AnswerGate gate_;
    std::unique_ptr<TamselShell> shell_;
};

TEST_F(GoogleSheetDialogTest, RefusedLinksAndAnswersShowTheirTextUnderTheFieldAndTheDialogStaysOpen)
{
    // The coroutine runs at once up to showing the dialog and then suspends, so the test can click
    // while the task is pending. It is awaited at the end, after something has closed the dialog.
    QCoro::Task<std::optional<std::string>> connecting = shell_->Data().ConnectGoogle();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->focusWidget(), &LinkField());

    // The path and the sheet id are ones the server would accept; the host alone makes this link
    // wrong.
    Submit("https://example.com/spreadsheets/d/sheetok12345/edit");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ErrorLine().isEmpty(); }, 2000));
    EXPECT_EQ(ErrorLine(), QStringLiteral("Это не ссылка на Google Таблицу. Скопируйте ссылку в «Настройках доступа»."));
    EXPECT_TRUE(LinkField().Invalid());
    Type(&LinkField(), "x");
    EXPECT_FALSE(LinkField().Invalid()) << "editing clears the mark";
    EXPECT_EQ(ErrorLine(), QString());

    struct Refusal {
        std::string sheet;
        QString text;
    };
    const std::vector<Refusal> refusals = {
        {"signin123456", QStringLiteral("Нет доступа к таблице. Откройте доступ «Все, у кого есть ссылка».")},
        {"notfound1234", QStringLiteral("Таблица или лист по ссылке не найдены. Скопируйте ссылку заново, открыв нужный лист")},
        {"emptysheet12", QStringLiteral("В таблице нет данных.")},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.sheet);
        Submit(Link(refusal.sheet));
        // Waits for the button as well as the text, since the button stays disabled while a
        // download runs. Retyping the link has already cleared the previous refusal, so the text
        // found here belongs to this sheet.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ErrorLine().isEmpty() && ConnectButton().isEnabled(); }, 5000));
        EXPECT_EQ(ErrorLine(), refusal.text);
        EXPECT_FALSE(Named("google-sheet.status")->isVisible());
    }
    Click(DialogTestSupport::DialogFixture::Button(*Dialog(), "google-sheet.cancel"));
    EXPECT_EQ(QCoro::waitFor(std::move(connecting)), std::nullopt);
    EXPECT_TRUE(shell_->Sources().LibraryItems()->empty());
}

TEST_F(GoogleSheetDialogTest, ClosingTheDialogDuringTheDownloadConnectsNothing)
{
    QCoro::Task<std::optional<std::string>> connecting = shell_->Data().ConnectGoogle();
    ASSERT_NE(Dialog(), nullptr);
    Submit(Link("hangingsheet"));
    // The visible status shows that the download has begun; closing earlier would test an idle
    // dialog instead.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Named("google-sheet.status")->isVisible(); }, 2000));
    EXPECT_FALSE(ConnectButton().isEnabled());
    Dialog()->close();
    // The gate is still closed here, so the task has to finish without the server having answered.
    EXPECT_EQ(QCoro::waitFor(std::move(connecting)), std::nullopt);
    EXPECT_TRUE(Snapshots().empty());
}

TEST_F(GoogleSheetDialogTest, ASheetIsConnectedThroughTheConnectDialogAndItsSnapshotIsGoneAfterwards)
{
    // Both planted names have the form of a snapshot and differ in age alone: this one is
    // backdated by 25 hours, the other keeps its current time. The old one has to be gone by the
    // time the dialog shows.
    const std::string stale = profile.Write("google-0123456789abcdef0123456789abcdef.csv", "a\n1\n");
    std::filesystem::last_write_time(stale, std::filesystem::file_time_type::clock::now() - 25h);
    const std::string fresh = profile.Write("google-fedcba9876543210fedcba9876543210.csv", "a\n1\n");

    QCoro::Task<std::optional<std::string>> connecting = shell_->Data().ConnectGoogle();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(stale)) << "left by a run that ended a day ago";
    EXPECT_TRUE(std::filesystem::exists(fresh)) << "perhaps another copy's, still being read";
    Submit(Link("sheetok12345"));
    QWidget* connect = WaitForWindow(*shell_, "data-connect");
    ASSERT_NE(connect, nullptr);
    // Two files: the fresh one planted above and the one just downloaded.
    EXPECT_EQ(Snapshots().size(), 2U) << "the new snapshot is read while the connect dialog shows";
    Click(DialogTestSupport::DialogFixture::Button(*connect, "data-connect.ok"));
    const std::optional<std::string> id = QCoro::waitFor(std::move(connecting));
    ASSERT_TRUE(id);
    const std::optional<Json> item = shell_->Sources().LibraryItem(*id);
    ASSERT_TRUE(item);
    // The record keeps the link itself as its source, not the path of the snapshot, which is about
    // to be deleted.
    EXPECT_EQ((*item)["sourcePath"], Link("sheetok12345"));
    EXPECT_EQ((*item)["name"], "Google Таблица");
    EXPECT_EQ(shell_->Sources().GoogleLink(*id), Link("sheetok12345"));
    EXPECT_FALSE(shell_->Sources().Watched(*id));
    EXPECT_EQ(shell_->Data().Library().Read(*item).Rows().size(), 2U);
    EXPECT_EQ(Snapshots(), std::vector<std::string> {std::filesystem::path(fresh).filename().string()});

    // The second round gets through the download and then closes the connect dialog, covering the
    // cleanup on the path where nothing is stored. The one file counted at the end is again the
    // planted fresh one.
    QCoro::Task<std::optional<std::string>> again = shell_->Data().ConnectGoogle();
    Submit(Link("sheetok12345"));
    connect = WaitForWindow(*shell_, "data-connect");
    ASSERT_NE(connect, nullptr);
    connect->close();
    EXPECT_EQ(QCoro::waitFor(std::move(again)), std::nullopt);
    EXPECT_EQ(Snapshots().size(), 1U) << "a cancelled connect step leaves no snapshot either";
}


TEST_F(GoogleSheetDialogTest, ASnapshotWrittenAfterTheDialogClosedIsRemoved)
{
    // These three locals are used by the download through pointers and a reference, so the test
    // has to wait for the finished flag before it returns.
    AnswerGate written;
    std::atomic<bool> finished = false;
    std::string snapshot;
    // Records the path chosen by the dialog and drops the stop token, so that closing the dialog
    // cannot end this download early.
    Tamsel::GoogleSheetDialog::Download late = [&](std::string, std::string path, std::stop_token) {
        snapshot = path;
        return LateDownload(&written, &finished, std::move(path));
    };
    // Calls the dialog's own entry point instead of going through the data panel, which is what
    // allows both the download and the connect step to be replaced.
    QCoro::Task<std::optional<std::string>> connecting = Tamsel::GoogleSheetDialog::ConnectGoogle({.Context = shell_->Context(),
        .Owner = *shell_,
        .ProfileFolder = shell_->ProfileFolder(),
        .Downloading = late,
        .Connecting = [](std::string, std::string, std::string) -> QCoro::Task<std::optional<std::string>> {
            ADD_FAILURE() << "nothing to connect after the close";
            co_return std::nullopt;
        }});
    ASSERT_NE(Dialog(), nullptr);
    Submit(Link("sheetok12345"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Named("google-sheet.status")->isVisible(); }, 2000));
    // Snapshots() searches just this folder for names of this form. Without these two checks, a
    // file written elsewhere or under another name would let the final emptiness check pass for
    // the wrong reason.
    EXPECT_EQ(Orvane::Platform::PathText::Parent(snapshot), shell_->ProfileFolder());
    EXPECT_TRUE(Tamsel::GoogleSnapshot::IsName(std::filesystem::path(snapshot).filename().string()));
    Dialog()->close();
    EXPECT_EQ(QCoro::waitFor(std::move(connecting)), std::nullopt);
    // Opened after the dialog closed and the task ended, so the write certainly comes later than
    // both.
    written.Open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished.load(); }, 5000));
    // The flag is set inside the download, before the code awaiting it has resumed; this short
    // spin of the event loop gives the removal time to run.
    QTest::qWait(50);
    EXPECT_TRUE(Snapshots().empty());
}

}
