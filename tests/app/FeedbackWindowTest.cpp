// The feedback window offscreen, driven by real key and mouse events: kinds, attaching through the
// open dialog, removing, the text error, an acknowledged send and the server's refusals.
#include "SupportWindowsTestSupport.h"

#include "appcore/support/FeedbackForm.h"
#include "host/support/FeedbackWindow.h"

#include <QPointer>

namespace FeedbackWindowTesting {

using DialogTestSupport::Completes;
using Tamsel::FeedbackForm;
using Tamsel::FeedbackWindow;

// The tests drive one feedback window by the ids of its elements and compare what it shows with
// the form's own messages. SetUp opens the window and keeps its task; TearDown closes whatever is
// still open and requires the task to end, so every fixture test also checks that the window
// finishes. Tests that send first tell the endpoint how to answer, then give consent, click send
// and wait for the visible outcome before they read the requests received.
const QString FilesRefused = QString::fromUtf8(FeedbackForm::AttachmentMessage.data());
// Only a pointer is passed, with no length, so both messages have to end in a zero byte.
const QString SendFailed = QString::fromUtf8(FeedbackForm::FailedMessage.data());

class FeedbackWindowTest : public SupportWindowsTestSupport::SupportWindowFixture {
protected:
    void SetUp() override
    {
        SupportWindowFixture::SetUp();
        // The task is kept as a member because it lasts as long as the window is open.
        task = FeedbackWindow::Show(context, &editor);
        ASSERT_TRUE(QTest::qWaitFor([this] { return Open("feedback.window") != nullptr; }, 2000));
        window = Open("feedback.window");
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp failed, and the QPointer turns null once the window is
        // destroyed, so there may be nothing left to close.
        if (window) {
            QTest::keyClick(window, Qt::Key_Escape);
        }
        EXPECT_TRUE(Completes(task));
    }

    // Picks the files of the test folder in the window's open dialog.
    void AttachByDialog(const std::vector<std::string>& names)
    {
        QTest::mouseClick(Button(*window, "feedback.attach"), Qt::LeftButton);
        QFileDialog* dialog = DialogTestSupport::OpenFileDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Прикрепить файл");
        Choose(*dialog, folder.Path(), names);
        // The dialog may be deleted as it closes, so it is watched through a QPointer. The wait
        // fails only while the dialog still exists and is visible, which is why the message below
        // can read its name field.
        const QPointer<QFileDialog> alive = dialog;
        if (!QTest::qWaitFor([alive] { return !alive || !alive->isVisible(); }, 2000)) {
            ADD_FAILURE() << "still open with " << alive->findChild<QLineEdit*>("fileNameEdit")->text().toStdString();
        }
        QTest::qWait(20);
    }
    // The file names in the list, top to bottom, with the id of the remove button of each row.
    std::vector<std::pair<QString, std::string>> Rows()
    {
        std::vector<std::pair<QString, std::string>> rows;
        // Counts up from 0 and stops at the first id with no button, so a gap in the numbering
        // would hide the rows after it and show up as a wrong list.
        for (int position = 0; Tamsel::UButton* remove = Button(*window, "feedback.file.remove." + std::to_string(position));
             ++position) {
            auto* grid = remove->parentWidget();
            QString name;
            for (QWidget* child : grid->findChildren<QWidget*>()) {
                auto* text = dynamic_cast<Tamsel::TruncatingText*>(child);
                // The first non-empty text beside the button is taken as the file name; later
                // texts in the same row, such as the size, are passed over.
                if (text != nullptr && name.isEmpty()) {
                    name = text->Text();
                }
            }
            rows.emplace_back(name, remove->Descriptor().Id);
        }
        return rows;
    }
    void Type(const QString& text)
    {
        QPlainTextEdit* field = Editor(*window, "feedback.text");
        field->setFocus();
        QTest::keyClicks(field, text);
    }
    // Each call is one click, so a second call takes the consent back.
    void Consent() { QTest::mouseClick(Button(*window, "feedback.consent"), Qt::LeftButton); }

    QCoro::Task<> task;
    QPointer<Tamsel::DialogWindow> window;
};

TEST(FeedbackWindowSizes, TheSizesOfTheAttachmentList)
{
    // Sizes below 1,048,576 bytes are given in whole КБ, never less than 1: 1535 / 1024 is just
    // under 1.5 and gives 1, while 1536 gives 2. The unit goes by the bytes and not by the rounded
    // number, so 1,048,575 stays "1024 КБ". From there on it is МБ with one decimal, dropped when
    // it is zero.
    const std::vector<std::pair<std::int64_t, std::string>> sizes = {
        {0, "1 КБ"}, {300, "1 КБ"}, {1535, "1 КБ"}, {1536, "2 КБ"}, {1'048'575, "1024 КБ"},
        {1'048'576, "1 МБ"}, {1'572'864, "1,5 МБ"}, {10'485'760, "10 МБ"},
        // 12.5 and 17.5 tenths: the halves go to the even neighbours.
        {1'310'720, "1,2 МБ"}, {1'835'008, "1,8 МБ"}, {1'310'721, "1,3 МБ"},
    };
    for (const auto& [bytes, text] : sizes) {
        EXPECT_EQ(FeedbackWindow::SupportReportSize(bytes), text) << bytes;
    }
}

TEST_F(FeedbackWindowTest, OneKindAtATimeAndConsentGatesSending)
{
    EXPECT_EQ(window->windowTitle(), "Отзывы и предложения");
    // Asked again while it is open: nothing more opens.
    EXPECT_TRUE(FeedbackWindow::Show(context, &editor).isReady());
    // Gathers every selected kind, so comparing with a one-item list proves both that the right
    // kind is on and that the others are off.
    const auto selected = [this] {
        std::vector<std::string> keys;
        for (const auto& kind : FeedbackForm::Kinds) {
            if (Button(*window, "feedback.kind." + std::string(kind.Key))->Selected()) {
                keys.emplace_back(kind.Key);
            }
        }
        return keys;
    };
    EXPECT_EQ(selected(), std::vector<std::string> {"idea"});
    EXPECT_EQ(Button(*window, "feedback.kind.missing")->Ziver(), "Чего не хватает");
    QTest::mouseClick(Button(*window, "feedback.kind.missing"), Qt::LeftButton);
    EXPECT_EQ(selected(), std::vector<std::string> {"missing"});
    QTest::mouseClick(Button(*window, "feedback.kind.other"), Qt::LeftButton);
    EXPECT_EQ(selected(), std::vector<std::string> {"other"});

    Tamsel::UButton* send = Button(*window, "feedback.send");
    EXPECT_FALSE(send->isEnabled());
    Consent();
    EXPECT_TRUE(send->isEnabled());
    Consent();
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(Button(*window, "feedback.cancel")->Ziver(), "Отмена");
}

TEST_F(FeedbackWindowTest, RefusedFilesShowTheErrorAndTheOthersAreAttachedThenRemovingRenumbers)
{
    folder.Write("a.png", "png");
    // One byte over the limit for all files together, so this file is refused whatever else is
    // attached.
    folder.Write("big.pdf", std::string(FeedbackForm::TotalSizeLimit + 1, 'p'));
    folder.Write("b.CSV", "a;b");
    folder.Write("c.ov", "{}");
    AttachByDialog({"a.png", "big.pdf", "b.CSV", "c.ov"});
    const auto error = [this] { return Words(*window, "feedback.files.error"); };
    ASSERT_NE(error(), nullptr);
    EXPECT_TRUE(error()->isVisible());
    EXPECT_EQ(error()->Text(), FilesRefused);
    using Listed = std::vector<std::pair<QString, std::string>>;
    // The refused file leaves no gap in the numbering, and the upper-case extension is accepted
    // with its spelling kept.
    EXPECT_EQ(Rows(), (Listed {{"a.png", "feedback.file.remove.0"}, {"b.CSV", "feedback.file.remove.1"},
                          {"c.ov", "feedback.file.remove.2"}}));
    EXPECT_NE(ShownText(*window, "1 КБ"), nullptr);

    // The same file again: still one row, and no error.
    AttachByDialog({"a.png"});
    // An attempt with nothing refused clears the error left by the one before.
    EXPECT_FALSE(error()->isVisible());
    EXPECT_EQ(Rows().size(), 3u);

    // Brings the error back, so that the removal below can be seen to clear it.
    AttachByDialog({"big.pdf"});
    EXPECT_TRUE(error()->isVisible());
    QTest::mouseClick(Button(*window, "feedback.file.remove.0"), Qt::LeftButton);
    EXPECT_FALSE(error()->isVisible());
    // The rows are waited for by their count, since the list need not be rebuilt by the time the
    // click returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rows().size() == 2; }, 2000));
    EXPECT_EQ(Rows(), (Listed {{"b.CSV", "feedback.file.remove.0"}, {"c.ov", "feedback.file.remove.1"}}));
}

TEST_F(FeedbackWindowTest, ABlankTextShowsTheTextErrorAndSendsNothing)
{
    // The server would accept anything, so an empty request list proves that the window itself
    // held the text back.
    endpoint.Serve(SupportEndpoint::AcknowledgeAll);
    // Without consent the send button is disabled and the click below would do nothing.
    Consent();
    Type("   ");
    Tamsel::TruncatingText* textError = Words(*window, "feedback.text.error");
    ASSERT_NE(textError, nullptr);
    EXPECT_FALSE(textError->isVisible());
    QTest::mouseClick(Button(*window, "feedback.send"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return textError->isVisible(); }, 2000));
    EXPECT_EQ(textError->Text(), "Введите текст отзыва.");
    EXPECT_FALSE(Banner(*window, "feedback.banner")->isVisible());
    EXPECT_TRUE(endpoint.Requests().empty());
    // The field holds no more than 5,000 units.
    QPlainTextEdit* text = Editor(*window, "feedback.text");
    // Set directly and not typed, so the limit is shown to hold for text that doesn't come from
    // the keyboard.
    text->setPlainText(QString(5001, QChar(u'ж')));
    EXPECT_EQ(text->toPlainText().size(), 5000);
}

TEST_F(FeedbackWindowTest, AnAcknowledgedSendLocksTheWindow)
{
    endpoint.Serve(SupportEndpoint::AcknowledgeAll);
    folder.Write("shot.png", "PNG bytes");
    QTest::mouseClick(Button(*window, "feedback.kind.missing"), Qt::LeftButton);
    Type("  Need A5 sheets  ");
    AttachByDialog({"shot.png"});
    Consent();
    QTest::mouseClick(Button(*window, "feedback.send"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Words(*window, "feedback.status")->isVisible(); }, 5000));

    EXPECT_EQ(Words(*window, "feedback.status")->Text(), "Отзыв отправлен.");
    EXPECT_FALSE(Button(*window, "feedback.send")->isVisible());
    EXPECT_FALSE(Button(*window, "feedback.consent")->isEnabled());
    EXPECT_FALSE(Button(*window, "feedback.attach")->isEnabled());
    EXPECT_TRUE(Editor(*window, "feedback.text")->isReadOnly());
    EXPECT_EQ(Button(*window, "feedback.cancel")->Ziver(), "Закрыть");

    const auto requests = endpoint.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/api/v1/support/feedback");
    // Only the kind, the text and the file are compared, by position: the file comes last, after
    // six other parts.
    ASSERT_EQ(requests[0].parts.size(), 7u);
    const std::string plain = "text/plain; charset=utf-8";
    EXPECT_EQ(requests[0].parts[1], (SupportEndpoint::Part {"kind", "", plain, "missing"}));
    // The spaces typed around the text are gone, while those inside it stay.
    EXPECT_EQ(requests[0].parts[2], (SupportEndpoint::Part {"text", "", plain, "Need A5 sheets"}));
    EXPECT_EQ(requests[0].parts[6], (SupportEndpoint::Part {"file", "shot.png", "application/octet-stream", "PNG bytes"}));
}

TEST_F(FeedbackWindowTest, RefusalsShowTheirMessagesAndTheWindowKeepsTheInput)
{
    const std::vector<std::pair<int, std::string>> answers = {{400, R"({"field":"text"})"}, {413, ""}};
    // The handler takes one answer per request and has just two, so no third request may reach
    // this server.
    std::size_t next = 0;
    endpoint.Serve([&](const SupportEndpoint::Received&, httplib::Response& response) {
        response.status = answers[next].first;
        response.set_content(answers[next++].second, "application/json");
    });
    Type("Idea");
    Consent();
    Tamsel::SupportBanner* banner = Banner(*window, "feedback.banner");
    Tamsel::TruncatingText* filesError = Words(*window, "feedback.files.error");

    QTest::mouseClick(Button(*window, "feedback.send"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner->isVisible(); }, 5000));
    // The answer names the text field, yet the window shows the general message in the banner.
    EXPECT_EQ(banner->Text(), SendFailed);
    EXPECT_FALSE(filesError->isVisible());

    // 413: the files are refused, and the banner is gone with the new attempt.
    QTest::mouseClick(Button(*window, "feedback.send"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return filesError->isVisible(); }, 5000));
    EXPECT_FALSE(banner->isVisible());

    // No server at all: the banner, and nothing says sent.
    const Tamsel::SupportSetup reachable = Tamsel::SupportDelivery::Setup();
    // The address changes but the certificate authorities stay, so the refused connection is the
    // only difference. The setup is copied beforehand because Configure replaces it.
    Tamsel::SupportDelivery::Configure({.endpoint = "https://127.0.0.1:1/api/v1", .certificateAuthorities = reachable.certificateAuthorities});
    QTest::mouseClick(Button(*window, "feedback.send"), Qt::LeftButton);
    // The banner was hidden after the second attempt, so seeing it again can only come from this
    // third one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner->isVisible(); }, 5000));
    EXPECT_EQ(banner->Text(), SendFailed);
    EXPECT_FALSE(Words(*window, "feedback.status")->isVisible());
    EXPECT_TRUE(Button(*window, "feedback.send")->isVisible());
    EXPECT_EQ(Editor(*window, "feedback.text")->toPlainText(), "Idea");
    // Still two: the last attempt never reached the test's server.
    EXPECT_EQ(endpoint.Requests().size(), 2u);
}

}
