// The connection dialog offscreen over a connector of the test's own, the real key store and
// status file: the suggested value filled in, a check and its result, an edit that voids it, the
// save with the keys and status read back, the error of a failed check, and the disconnection.
#include "integrations/ConnectionDialog.h"

#include "../DialogTestSupport.h"
#include "../IdleLoop.h"
#include "appcore/integrations/IntegrationProblem.h"
#include "appcore/integrations/IntegrationSecrets.h"
#include "appcore/integrations/IntegrationStatusStore.h"
#include "documents/paths/Paths.h"
#include "support/ProtectedStoreFolders.h"
#include "toolkit/fields/UField.h"

#include <QLineEdit>

#include <atomic>
#include <filesystem>
#include <mutex>

namespace {

using namespace DialogTestSupport;
using Tamsel::IntegrationAccount;
using Tamsel::IntegrationField;
using Tamsel::IntegrationKeys;

// Two fields, a choice and a text; checks on a worker and says what it was given.
class TestConnector final : public Tamsel::IntegrationConnector {
public:
    // The tests use this same key to look up the saved secrets and the status entry.
    std::string Key() const override { return "honest-sign"; }
    std::string Title() const override { return "Честный знак"; }
    std::string Abilities() const override { return "Проверка"; }
    const std::vector<IntegrationField>& Fields() const override { return fields_; }
    std::string KeyHelp() const override { return "в кабинете."; }

    // Records each call as token/stand before deciding on the outcome, so a refused check is
    // listed too: the saved keys of the second test give "bad/work". Throwing IntegrationProblem
    // is how a connector reports a failure whose text the dialog shows.
    IntegrationAccount Check(const IntegrationKeys& keys, std::stop_token) override
    {
        const std::scoped_lock guard(lock);
        checked.push_back(keys["token"] + "/" + keys["stand"]);
        if (keys["token"] == "bad") {
            throw Tamsel::IntegrationProblem("Ключ не подошёл.");
        }
        // The first three values feed the result area: Shop ends its first line, Lines gives the
        // second, and ExpiresAt becomes the last, "Действует до 01.06.2030.". Test and Inn are
        // checked only in the saved status.
        IntegrationAccount account;
        account.Shop = "ООО Ромашка";
        account.Lines = std::vector<std::string> {"Подпись действует до 01.06.2030."};
        account.ExpiresAt = Tamsel::OffsetDateTime::Parse("2030-06-01T10:00:00+00:00");
        account.Test = true;
        account.Inn = "7707083893";
        return account;
    }

    // Keyed by the field's key. The first test waits for this value in the token field; with saved
    // keys the second expects "bad" there instead.
    Suggested Suggestions(std::stop_token) override { return {{"token", "suggested"}}; }

    // Guards checked while Check appends to it. The tests read the list only after the dialog has
    // shown the outcome of the last check.
    std::mutex lock;
    std::vector<std::string> checked;

private:
    // The order of the options matters: the first test never touches the choice and expects
    // "sandbox", the first one, to be passed to Check and saved.
    std::vector<IntegrationField> fields_ {
        {"stand", "Сервер", false, "", std::vector<Tamsel::IntegrationOption> {{"sandbox", "Тестовый"}, {"work", "Рабочий"}}},
        {"token", "Ключ", false, "Подсказка.", std::nullopt},
    };
};

class ConnectionDialogTest : public DialogFixture {
protected:
    // Both tests use the same key and the same status file, so anything left behind would make a
    // later first connection look like an existing one. The body runs before the members are
    // destroyed, so store_ still exists here.
    ~ConnectionDialogTest() override
    {
        std::filesystem::remove(Tamsel::Paths::At(Tamsel::IntegrationStatusStore::MainFile));
        Tamsel::IntegrationSecrets::Delete("honest-sign");
    }

    QLineEdit* TokenField(QWidget& window) const
    {
        // Gives null both when the element is missing and when it is not a QLineEdit.
        return dynamic_cast<QLineEdit*>(Element(window, "integration-connect.field.token"));
    }

    // The texts of the result area, one a line.
    QString ResultText(QWidget& window) const
    {
        QStringList texts;
        auto* area = window.findChild<QWidget*>(QStringLiteral("integration-connect.result"));
        // An absent or hidden area reads as an empty text, which is what the first test expects
        // after an edit.
        if (area != nullptr && area->isVisible()) {
            for (QWidget* child : area->findChildren<QWidget*>()) {
                auto* text = dynamic_cast<Tamsel::TruncatingText*>(child);
                // A line that Qt has not shown yet counts as hidden even inside a visible area, so
                // callers that expect new text have to poll.
                if (text != nullptr && text->isVisibleTo(area) && !text->Text().isEmpty()) {
                    texts << text->Text();
                }
            }
        }
        return texts.join('\n');
    }

    // Runs the event loop until the dialog appears or two seconds pass. The outcome of the wait is
    // not reported: after a timeout the second lookup returns null, and the tests stop at their
    // ASSERT_NE.
    Tamsel::DialogWindow* Opened()
    {
        IdleLoop::RunUntil([this] { return Open("integration-connect") != nullptr; }, 2000);
        return Open("integration-connect");
    }

    const TestSupport::ProtectedStoreFolders store_;
    std::shared_ptr<TestConnector> connector = std::make_shared<TestConnector>();
};

TEST_F(ConnectionDialogTest, ACheckedConnectionIsSavedWithItsKeysAndStatus)
{
    // Nothing is stored for the connector yet, so the dialog has to open in its first-time form,
    // with its own title and no disconnect button. The task is kept because it completes only once
    // the dialog is done.
    auto task = Tamsel::ConnectionDialog::Connect(context, &editor, connector);
    Tamsel::DialogWindow* window = Opened();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Подключить магазин"));
    EXPECT_EQ(Button(*window, "integration-connect.disconnect"), nullptr);
    Tamsel::UButton* save = Button(*window, "integration-connect.save");
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isEnabled());
    QLineEdit* token = TokenField(*window);
    ASSERT_NE(token, nullptr);
    // The suggestion arrives after the window opens. Checking earlier could pass an empty token
    // and change the first recorded call.
    ASSERT_TRUE(IdleLoop::RunUntil([&] { return token->text() == "suggested"; }, 2000));

    ClickCentre(Button(*window, "integration-connect.check"));
    ASSERT_TRUE(IdleLoop::RunUntil([&] { return save->isEnabled(); }, 2000));
    // Lines added to the shown result area are shown by Qt on a later turn of the event loop.
    const QString checkedText = QStringLiteral("Ключ действителен. Кабинет: ООО Ромашка\nПодпись действует до 01.06.2030.\n"
                                               "Действует до 01.06.2030.");
    EXPECT_TRUE(IdleLoop::RunUntil([&] { return ResultText(*window) == checkedText; }, 2000))
        << ResultText(*window).toStdString();
    // An edit voids the check.
    token->setText("typed");
    // The event loop does not run between the edit and these two checks, so the dialog must
    // withdraw the result within the text change itself.
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(ResultText(*window), QString());
    ClickCentre(Button(*window, "integration-connect.check"));
    ASSERT_TRUE(IdleLoop::RunUntil([&] { return save->isEnabled(); }, 2000));
    ClickCentre(save);
    ASSERT_TRUE(Completes(task));

    // Exactly two calls, one for each click on the check button: saving relies on the last result
    // and does not check again.
    EXPECT_EQ(connector->checked, (std::vector<std::string> {"suggested/sandbox", "typed/sandbox"}));
    const auto keys = Tamsel::IntegrationSecrets::Load("honest-sign");
    ASSERT_TRUE(keys);
    EXPECT_EQ((*keys)["token"], "typed");
    EXPECT_EQ((*keys)["stand"], "sandbox");
    const auto statuses = Tamsel::IntegrationStatusStore(Tamsel::Paths::At(Tamsel::IntegrationStatusStore::MainFile)).Read();
    ASSERT_TRUE(statuses.contains("honest-sign"));
    const Tamsel::IntegrationStatus& status = statuses.at("honest-sign");
    EXPECT_EQ(status.Shop, "ООО Ромашка");
    EXPECT_EQ(status.Inn, "7707083893");
    EXPECT_TRUE(status.Test);
    ASSERT_TRUE(status.ExpiresAt);
    EXPECT_EQ(status.ExpiresAt->RoundTrip(), "2030-06-01T10:00:00.0000000+00:00");
    // The time of the check differs from run to run, so the test only asks that it is no longer
    // the smallest date.
    EXPECT_NE(status.CheckedAt, Tamsel::OffsetDateTime::Smallest());
}

TEST_F(ConnectionDialogTest, AnExistingConnectionShowsItsKeysAFailedCheckAndDisconnects)
{
    // "work" is the second option, so finding it in the recorded call shows that the saved choice
    // replaced the default; "bad" is the token that Check refuses.
    Tamsel::IntegrationSecrets::Save("honest-sign", IntegrationKeys(IntegrationKeys::Values {{"stand", "work"}, {"token", "bad"}}));
    Tamsel::IntegrationStatus saved;
    saved.Shop = "Старый";
    Tamsel::IntegrationStatusStore(Tamsel::Paths::At(Tamsel::IntegrationStatusStore::MainFile)).Write("honest-sign", saved);

    auto task = Tamsel::ConnectionDialog::Connect(context, &editor, connector);
    Tamsel::DialogWindow* window = Opened();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Подключение — Честный знак"));
    EXPECT_EQ(TokenField(*window)->text(), QStringLiteral("bad"));
    EXPECT_EQ(Button(*window, "integration-connect.save")->Ziver(), QStringLiteral("Сохранить"));

    ClickCentre(Button(*window, "integration-connect.check"));
    // The check runs on a worker, so its error is awaited rather than read straight after the
    // click.
    ASSERT_TRUE(IdleLoop::RunUntil([&] { return ResultText(*window) == QStringLiteral("Ключ не подошёл."); }, 2000))
        << ResultText(*window).toStdString();
    EXPECT_EQ(connector->checked, std::vector<std::string> {"bad/work"});
    EXPECT_FALSE(Button(*window, "integration-connect.save")->isEnabled());

    ClickCentre(Button(*window, "integration-connect.disconnect"));
    Tamsel::DialogWindow* confirm = nullptr;
    // The lambda also keeps the window it finds, so confirm is set once the wait succeeds.
    // Disconnecting goes through this second window, and the answer "yes" is what lets it proceed.
    ASSERT_TRUE(IdleLoop::RunUntil([&] { return (confirm = Open("integration-connect.disconnect.confirm")) != nullptr; }, 2000));
    confirm->Answer("yes");
    ASSERT_TRUE(Completes(task));
    // Disconnecting has to clear both stores, the keys and the status entry; the latter was the
    // only one, so the whole map is empty.
    EXPECT_FALSE(Tamsel::IntegrationSecrets::Load("honest-sign"));
    EXPECT_TRUE(Tamsel::IntegrationStatusStore(Tamsel::Paths::At(Tamsel::IntegrationStatusStore::MainFile)).Read().empty());
}

}
