// The history picker with versions and without, and the question before a version is put back, in
// each look, saved as pictures when ZQ_LOOK_FOLDER names a folder.
#include "InspectorFixture.h"

#include "../LookSupport.h"
#include "documents/editing/DocumentHistory.h"
#include "editor/DocumentSession.h"
#include "mainwindow/tabs/EditorWorkspace.h"

namespace {

// Takes pictures of the history picker for a document without versions, then for one with six, and
// of the question asked before a restore. Both the picker and the question are cancelled, so no
// version is put back. Each opening of the picker is a task that is waited for once its windows
// are answered. The title here is how the picker is found and answered.
const QString HistoryLookTitle = QStringLiteral("История версий");

class HistoryLookTest : public InspectorFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // The theme ends the picture's name, so the three runs keep separate files.
    void Look(QWidget& window, const std::string& name) const
    {
        Settle();
        LookSupport::Look(window, QString::fromStdString(name + "-" + GetParam()));
    }
};

TEST_P(HistoryLookTest, ThePickerFullAndEmptyAndTheQuestion)
{
    Start("mm", GetParam());
    auto empty = StartCommand(*shell, "history");
    QWidget* picker = Picker(*shell, HistoryLookTitle);
    ASSERT_NE(picker, nullptr);
    Look(*picker, "history-empty");
    ClickAndWaitClosed(*shell, *picker, "author-choice.cancel", Tamsel::ChoicePicker::WindowId);
    QCoro::waitFor(std::move(empty));

    shell->Documents().OpenPath(LabelCopy());
    Settle();
    Json document = *shell->Author().Document()->Current();
    // A second history object over the same profile folder and document id, so the versions
    // appended here are those the window's picker lists.
    Tamsel::DocumentHistory history(profile.Path(), document["id"], Tamsel::DocumentHistory::MaxVersions);
    // Widths 40, 44, 48, 52, 56 and 60 give six versions, each with content that differs from the
    // one before.
    for (int width = 40; width <= 60; width += 4) {
        document["ziver"]["widthMM"] = width;
        history.Append(document, shell->Tabs().Active()->Id, std::nullopt);
    }
    auto restoring = StartCommand(*shell, "history");
    picker = Picker(*shell, HistoryLookTitle);
    ASSERT_NE(picker, nullptr);
    Look(*picker, "history-full");
    Choose(*shell, HistoryLookTitle, QString());
    QWidget* question = WaitForWindow(*shell, "restore-history");
    ASSERT_NE(question, nullptr);
    Look(*question, "history-question");
    // Cancelling ends the restoring command too, which lets the wait below return.
    Answer(*shell, "restore-history", "cancel");
    QCoro::waitFor(std::move(restoring));
}

INSTANTIATE_TEST_SUITE_P(Looks, HistoryLookTest, ::testing::Values("Light", "Dark", "Gray"));

}
