// The error report window offscreen, driven by real key and mouse events: its two forms, consent,
// the comment's limit, a failing send kept for a retry, an acknowledged send, saving and preview.
#include "SupportWindowsTestSupport.h"

#include "appcore/host/faults/AppFaults.h"
#include "host/support/ConsentLine.h"
#include "host/support/ErrorReportWindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include <optional>
#include <stdexcept>

namespace ErrorReportWindowTesting {

using DialogTestSupport::Completes;
using Tamsel::AppFaults;
using Tamsel::ErrorReportWindow;

class ErrorReportWindowTest : public SupportWindowsTestSupport::SupportWindowFixture {
protected:
    // Opens the window and gives it, once shown.
    Tamsel::DialogWindow* Opened(QCoro::Task<>& task, bool afterFault)
    {
        task = ErrorReportWindow::Show(context, &editor, afterFault);
        // Gives null if the window has not appeared within two seconds, so callers assert on it
        // before use. The task stays with the caller, who checks that closing the window completes
        // it.
        return QTest::qWaitFor([this] { return Open("error-report.window") != nullptr; }, 2000)
            ? Open("error-report.window")
            : nullptr;
    }
};

TEST(ErrorReportWindowTexts, FaultTextsAndTheSavedText)
{
    // A count below 2 gives the plain text and a count from 2 the repeated one with its number.
    // The flag picks the ending: a backup was written, or it failed and the user is told to save
    // the documents first.
    const std::vector<std::tuple<int, bool, std::string>> faults = {
        {0, true, "Произошла ошибка. Работу можно продолжить. Несохранённые изменения записаны в резервную копию."},
        {1, false, "Не удалось создать резервную копию. Сохраните документы и перезапустите программу."},
        {2, true, "Повторяющиеся ошибки: 2. Несохранённые изменения записаны в резервную копию. Перезапустите программу перед печатью."},
        {3, false, "Повторяющиеся ошибки: 3. Не удалось создать резервную копию. Сохраните документы и перезапустите программу."},
    };
    for (const auto& [count, saved, text] : faults) {
        EXPECT_EQ(ErrorReportWindow::FaultText(count, saved), text) << count << saved;
    }
    // A comment of nothing but white space leaves the report untouched, its own line ends
    // included. Otherwise the line ends closing the report are cut, the comment is trimmed at both
    // ends and put under its heading with one line break after it. Breaks inside the comment stay.
    const std::vector<std::tuple<std::string, std::string, std::string>> outgoing = {
        {"Отчёт\r\n", "", "Отчёт\r\n"},
        {"Отчёт\r\n", " \n\t", "Отчёт\r\n"},
        {"Отчёт\r\n\r\n", "  печатал  ", "Отчёт\n\nКомментарий:\nпечатал\n"},
        {"Отчёт", "строка 1\nстрока 2\n", "Отчёт\n\nКомментарий:\nстрока 1\nстрока 2\n"},
    };
    for (const auto& [report, comment, saved] : outgoing) {
        EXPECT_EQ(ErrorReportWindow::Outgoing(report, comment), saved) << comment;
    }
}

TEST(ConsentLinePage, TheSitesConsentPageOrNone)
{
    Orvane::Core::ScopedServices services;
    EXPECT_EQ(Tamsel::ConsentLine::Page("report"), "https://ziver-quorin.ru/legal/consent/#report");
    Tamsel::SupportSetup setup;
    setup.site = "https://example.test/";
    // From here the page is built from the configured site, with the given name as the fragment
    // after the hash.
    Tamsel::SupportDelivery::Configure(setup);
    EXPECT_EQ(Tamsel::ConsentLine::Page("feedback"), "https://example.test/legal/consent/#feedback");
    setup.site.clear();
    Tamsel::SupportDelivery::Configure(setup);
    // An empty site means there is no page at all, not a link made of the path alone.
    EXPECT_EQ(Tamsel::ConsentLine::Page("report"), std::nullopt);
}

TEST_F(ErrorReportWindowTest, WithoutASiteTheConsentRowHasNoLink)
{
    Tamsel::SupportSetup setup;
    setup.site.clear();
    Tamsel::SupportDelivery::Configure(setup);
    QCoro::Task<> task;
    Tamsel::DialogWindow* window = Opened(task, false);
    ASSERT_NE(window, nullptr);
    // The consent box itself stays without a site; only the button that carries the link is left
    // out.
    EXPECT_NE(Button(*window, "error-report.consent"), nullptr);
    EXPECT_EQ(Button(*window, "error-report.consent.text"), nullptr);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(Completes(task));
}

TEST_F(ErrorReportWindowTest, OnRequestItListsTheReportAndConsentGatesSending)
{
    QCoro::Task<> task;
    Tamsel::DialogWindow* window = Opened(task, false);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Отчёт для поддержки");
    EXPECT_EQ(window->width(), 560);
    // The listing and the consent text as the user sees them. No error has been raised in this
    // test, so the last one is given as "нет".
    for (const QString expected : {"Что будет в отчёте", "Программа", "Ziver Quorin 1.0.10", "Система",
             "Последняя ошибка программы", "нет", "Отправьте отчёт об ошибке в поддержку.",
             "В отчёте нет содержимого этикеток, таблиц, кодов маркировки, адресов принтеров и паролей.",
             "Разрешить обработку отчёта об ошибке"}) {
        EXPECT_NE(ShownText(*window, expected), nullptr) << expected.toStdString();
    }
    EXPECT_EQ(Button(*window, "error-report.close")->Ziver(), "Закрыть");
    EXPECT_TRUE(Button(*window, "error-report.save")->isVisible());
    EXPECT_EQ(Editor(*window, "error-report.comment")->placeholderText(), "Что вы делали перед ошибкой (необязательно)");

    Tamsel::UButton* send = Button(*window, "error-report.send");
    Tamsel::UButton* consent = Button(*window, "error-report.consent");
    // Consent is off at first, and sending follows it both ways: on with the first click, off
    // again with the second.
    EXPECT_FALSE(send->isEnabled());
    EXPECT_FALSE(consent->Selected());
    QTest::mouseClick(consent, Qt::LeftButton);
    EXPECT_TRUE(consent->Selected());
    EXPECT_TRUE(send->isEnabled());
    // The text beside the box toggles it too.
    Tamsel::TruncatingText* words = ShownText(*window, "Разрешить обработку отчёта об ошибке");
    ASSERT_NE(words, nullptr);
    QTest::mouseClick(words, Qt::LeftButton);
    EXPECT_FALSE(consent->Selected());
    EXPECT_FALSE(send->isEnabled());
    EXPECT_NE(Button(*window, "error-report.consent.text"), nullptr);

    // Asked again while it is open: nothing more opens.
    auto again = ErrorReportWindow::Show(context, &editor, true);
    // The second call finishes at once instead of waiting for the open window. It asks for the
    // fault form, but the window keeps the form it was opened with.
    EXPECT_TRUE(again.isReady());
    EXPECT_EQ(Open("error-report.window"), window);
    EXPECT_EQ(window->windowTitle(), "Отчёт для поддержки");

    QTest::mouseClick(Button(*window, "error-report.close"), Qt::LeftButton);
    EXPECT_TRUE(Completes(task));
    // Closed: it opens again.
    QCoro::Task<> reopened;
    ASSERT_NE(Opened(reopened, false), nullptr);
    QTest::keyClick(Open("error-report.window"), Qt::Key_Escape);
    EXPECT_TRUE(Completes(reopened));
}

TEST_F(ErrorReportWindowTest, TheFaultHookOpensTheFaultFormOnceAtATime)
{
    AppFaults::Install(std::vector<std::string> {"ziver-quorin"});
    // No backup can be written, so each text below is the one for a failed backup.
    AppFaults::SetSaveWork([] { return false; });
    std::vector<QCoro::Task<>> opened;
    // One task for each fault, including one that opens nothing: the first fault is at index 0,
    // the second at 1 and the third at 2.
    AppFaults::SetAfterFault([this, &opened] { opened.push_back(ErrorReportWindow::Show(context, &editor, true)); });
    const auto fault = [] { AppFaults::UiThreadFault(std::make_exception_ptr(std::out_of_range("row"))); };
    const QString third
        = "Повторяющиеся ошибки: 3. Не удалось создать резервную копию. Сохраните документы и перезапустите программу.";

    fault();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Open("error-report.window") != nullptr; }, 2000));
    Tamsel::DialogWindow* window = Open("error-report.window");
    EXPECT_EQ(window->windowTitle(), "Произошла ошибка");
    EXPECT_NE(ShownText(*window, "Не удалось создать резервную копию. Сохраните документы и перезапустите программу."), nullptr);
    // The listing of the report's contents belongs to the form opened on request; the fault form
    // tells what happened instead.
    EXPECT_EQ(ShownText(*window, "Что будет в отчёте"), nullptr);
    EXPECT_EQ(Button(*window, "error-report.close")->Ziver(), "Не отправлять");
    // The button exists but is hidden in this form until a send fails, as the failed send test
    // below shows.
    EXPECT_FALSE(Button(*window, "error-report.save")->isVisible());
    // A second fault while it is open leaves only this window.
    fault();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(opened[1].isReady());
    EXPECT_EQ(Open("error-report.window"), window);
    QTest::mouseClick(Button(*window, "error-report.close"), Qt::LeftButton);
    EXPECT_TRUE(Completes(opened[0]));

    fault();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Open("error-report.window") != nullptr; }, 2000));
    // The count goes by faults, not by windows: the second fault opened none, yet this text says
    // 3.
    EXPECT_NE(ShownText(*Open("error-report.window"), third), nullptr);
    QTest::keyClick(Open("error-report.window"), Qt::Key_Escape);
    EXPECT_TRUE(Completes(opened[2]));
}

TEST_F(ErrorReportWindowTest, AFailedSendKeepsTheWindowAndOffersSavingThenTheRetryIsAcknowledged)
{
    int answered = 0;
    endpoint.Serve([&answered](const SupportEndpoint::Received& request, httplib::Response& response) {
        // The first request to arrive fails and each later one is acknowledged. A send that never
        // reaches the server does not count.
        if (answered++ == 0) {
            response.status = 500;
            return;
        }
        SupportEndpoint::AcknowledgeAll(request, response);
    });
    // The working setup is kept to be put back later. Until then the endpoint points to a port
    // where nothing listens, with the same certificate authorities.
    const Tamsel::SupportSetup reachable = Tamsel::SupportDelivery::Setup();
    Tamsel::SupportDelivery::Configure({.endpoint = "https://127.0.0.1:1/api/v1", .certificateAuthorities = reachable.certificateAuthorities});

    QCoro::Task<> task;
    Tamsel::DialogWindow* window = Opened(task, true);
    ASSERT_NE(window, nullptr);
    QPlainTextEdit* comment = Editor(*window, "error-report.comment");
    comment->setFocus();
    QTest::keyClicks(comment, "printed 3 labels");
    QTest::mouseClick(Button(*window, "error-report.consent"), Qt::LeftButton);
    Tamsel::SupportBanner* banner = Banner(*window, "error-report.banner");
    const QString failed = "Не удалось отправить отчёт. Проверьте подключение к интернету и попробуйте снова.";

    // No server listens: the banner, and the save button to pass the report on another way.
    const int height = window->height();
    QTest::mouseClick(Button(*window, "error-report.send"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner->isVisible(); }, 5000));
    EXPECT_EQ(banner->Text(), failed);
    EXPECT_TRUE(Button(*window, "error-report.save")->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->height() > height; }, 2000)) << "grows to show the banner";

    // The server fails: the same once more, and nothing says sent.
    Tamsel::SupportDelivery::Configure(reachable);
    QTest::mouseClick(Button(*window, "error-report.send"), Qt::LeftButton);
    // The banner may still be showing from the failure before, so the request count is what proves
    // that this attempt reached the server.
    ASSERT_TRUE(QTest::qWaitFor([&] { return endpoint.Requests().size() == 1 && banner->isVisible(); }, 5000));
    EXPECT_FALSE(Words(*window, "error-report.status")->isVisible());
    EXPECT_TRUE(Button(*window, "error-report.send")->isVisible());

    // The same window sends again, with consent and comment as they were: a failure does not make
    // the user start over.
    QTest::mouseClick(Button(*window, "error-report.send"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Words(*window, "error-report.status")->isVisible(); }, 5000));
    EXPECT_EQ(Words(*window, "error-report.status")->Text(), "Отчёт отправлен");
    EXPECT_FALSE(banner->isVisible());
    EXPECT_FALSE(Button(*window, "error-report.send")->isVisible());
    // Once the report is acknowledged the form is closed to changes: the consent is disabled, the
    // comment is read-only and the send button is gone.
    EXPECT_FALSE(Button(*window, "error-report.consent")->isEnabled());
    EXPECT_TRUE(comment->isReadOnly());
    QTest::keyClicks(comment, "x");
    EXPECT_EQ(comment->toPlainText(), "printed 3 labels");
    EXPECT_EQ(Button(*window, "error-report.close")->Ziver(), "Закрыть");

    const auto requests = endpoint.Requests();
    // Two, although send was clicked three times: the first attempt never got to this server.
    ASSERT_EQ(requests.size(), 2u);
    const Orvane::Core::Json first = Orvane::Core::Json::parse(requests[0].body);
    const Orvane::Core::Json second = Orvane::Core::Json::parse(requests[1].body);
    EXPECT_EQ(requests[1].path, "/api/v1/support/reports");
    // The retry carries the id of the failed attempt, so both requests stand for one report.
    EXPECT_EQ(second["id"], first["id"]);
    EXPECT_EQ(second["comment"], "printed 3 labels");
    // The comment travels apart from the report.
    const std::string report = second["text"];
    EXPECT_TRUE(report.starts_with("Ziver Quorin — отчёт для поддержки\r\n")) << report;
    // The typed words appear only in the comment field of the request, not in the report's text.
    EXPECT_EQ(report.find("printed"), std::string::npos);

    QTest::mouseClick(Button(*window, "error-report.close"), Qt::LeftButton);
    EXPECT_TRUE(Completes(task));
}

TEST_F(ErrorReportWindowTest, TheCommentStopsAt2000Units)
{
    QCoro::Task<> task;
    Tamsel::DialogWindow* window = Opened(task, false);
    ASSERT_NE(window, nullptr);
    QPlainTextEdit* comment = Editor(*window, "error-report.comment");
    comment->setFocus();
    QTest::keyClicks(comment, "ab");
    // Pasted rather than typed, which brings more text in at once than the limit has room for.
    QGuiApplication::clipboard()->setText(QString(2500, QChar(u'ж')));
    QTest::keyClick(comment, Qt::Key_V, Qt::ControlModifier);
    // A paste too long is cut to fit, not refused: 2 typed units and the first 1998 of the 2500
    // pasted make 2000. Each of these letters is one UTF-16 unit, which is what QString counts.
    EXPECT_EQ(comment->toPlainText(), "ab" + QString(1998, QChar(u'ж')));
    // Puts the cursor at the very start, where a character let in past the limit would show at
    // once in front of "ab".
    QTest::keyClick(comment, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(comment, "c");
    QTest::keyClick(comment, Qt::Key_Return);
    EXPECT_EQ(comment->toPlainText().size(), 2000);
    EXPECT_TRUE(comment->toPlainText().startsWith("ab")) << "nothing typed at the limit goes in";
    // Room again: the line break goes in.
    QTest::keyClick(comment, Qt::Key_Delete);
    // Deleting the "a" leaves 1999 units, so one line break fits and the text is at 2000 again,
    // now starting with the break and "b".
    QTest::keyClick(comment, Qt::Key_Return);
    EXPECT_EQ(comment->toPlainText().size(), 2000);
    EXPECT_TRUE(comment->toPlainText().startsWith("\nb")) << comment->toPlainText().left(5).toStdString();
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(Completes(task));
}

TEST_F(ErrorReportWindowTest, SavingWritesTheReportWithTheCommentAndPreviewShowsIt)
{
    QCoro::Task<> task;
    Tamsel::DialogWindow* window = Opened(task, false);
    ASSERT_NE(window, nullptr);
    QPlainTextEdit* comment = Editor(*window, "error-report.comment");
    comment->setFocus();
    // The spaces at both ends are there to be trimmed from the saved file; the one inside stays.
    QTest::keyClicks(comment, "  after printing  ");

    QTest::mouseClick(Button(*window, "error-report.preview"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Open("error-report.preview.window") != nullptr; }, 2000));
    Tamsel::DialogWindow* preview = Open("error-report.preview.window");
    EXPECT_EQ(preview->windowTitle(), "Отчёт об ошибке");
    // Kept to be compared with the saved file below, which must be this same text with the comment
    // added.
    const QString previewed = DialogTestSupport::DialogFixture::Text(*preview, "error-report.preview.text");
    EXPECT_TRUE(previewed.startsWith("Ziver Quorin — отчёт для поддержки\r\n")) << previewed.toStdString();
    // Becomes null when the widget is deleted, so the wait below sees the preview really gone and
    // not merely hidden.
    const QPointer<QWidget> previewAlive = preview;
    QTest::mouseClick(Button(*preview, "error-report.preview.close"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return previewAlive.isNull(); }, 2000));

    QTest::mouseClick(Button(*window, "error-report.save"), Qt::LeftButton);
    QFileDialog* dialog = DialogTestSupport::OpenFileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Отчёт для поддержки");
    // The name is given without an extension, and the file is read back as "report.txt".
    Choose(*dialog, folder.Path(), {"report"});
    ASSERT_TRUE(QTest::qWaitFor([this] { return Open("support-report.saved") != nullptr; }, 2000));
    // Saving ends with a message of its own, which has to be closed before the report window can
    // be used again.
    QTest::mouseClick(Button(*Open("support-report.saved"), "support-report.saved.actions.ok"), Qt::LeftButton);
    const std::string saved = TempFolder::Read(folder.Path("report.txt"));
    EXPECT_EQ(saved, ErrorReportWindow::Outgoing(previewed.toStdString(), "after printing"));
    // The report's own line ends before the comment are gone.
    EXPECT_TRUE(saved.ends_with("\n\nКомментарий:\nafter printing\n"));
    // The report ends in a carriage return and line feed. Left in place, they would stand right
    // before the blank line and the heading.
    EXPECT_EQ(saved.find("\r\n\n\nКомментарий"), std::string::npos);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(Completes(task));
}

}
