// The recovery offer's windows in each look, saved as pictures when ZQ_LOOK_FOLDER names a folder:
// the question with the time of the last write, the error choice, the message about copies with
// its list, and the confirmation of discarding.
#include "RecoveryFixture.h"

#include "../LookSupport.h"

namespace {

class ShellRecoveryLookTest : public RecoveryFixture, public ::testing::WithParamInterface<const char*> {
protected:
    QWidget* Look(TamselShell& shell, const std::string& id) const
    {
        QWidget* window = WaitForWindow(shell, id);
        if (window != nullptr) {
            Settle();
            LookSupport::Look(*window, QString::fromStdString(id + "-" + GetParam()));
        }
        return window;
    }
};

TEST_P(ShellRecoveryLookTest, TheOfferTheErrorChoiceTheCopiesAndTheDiscard)
{
    const LeftBehind left = LeaveSession(DeadRun);
    // Its file changed since: that tab comes back as a copy.
    files.Write("Файл.ov", TitledLabel("Файл", "Другой").dump());
    {
        auto shell = Shell(GetParam());
        QCoro::Task<> offer = shell->Recovery().BeginOffer();
        QWidget* question = Look(*shell, "recovery-session");
        ASSERT_NE(question, nullptr);
        EXPECT_TRUE(Element::Text(*question, "recovery-session.message").contains(QStringLiteral(" в ")));
        const std::vector<Tamsel::RecoveryWorkspace> none;
        RecoveryFiles().Write(Sessions(), none, std::nullopt, std::nullopt, false, {});
        Answer(*shell, "recovery-session", "restore");
        ASSERT_NE(Look(*shell, "recovery-error"), nullptr);
        Answer(*shell, "recovery-error", "previous");
        QWidget* copies = Look(*shell, "message");
        ASSERT_NE(copies, nullptr);
        EXPECT_TRUE(Element::Text(*copies, "message.text").contains(QStringLiteral("Файл")));
        ClickAndWaitClosed(*shell, *copies, "message.close", "message");
        QCoro::waitFor(std::move(offer));
        EXPECT_EQ(shell->Tabs().All().size(), 2U);
    }
    auto shell = Shell(GetParam());
    QCoro::Task<> offer = shell->Recovery().BeginOffer();
    Answer(*shell, "recovery-session", "discard");
    ASSERT_NE(Look(*shell, "recovery-discard"), nullptr);
    Answer(*shell, "recovery-discard", "cancel");
    QCoro::waitFor(std::move(offer));
}

INSTANTIATE_TEST_SUITE_P(Looks, ShellRecoveryLookTest, ::testing::Values("Light", "Dark", "Gray"));

}
