// The question "Источники копии" for a label file copied outside the program, in each look, saved
// as a picture when ZQ_LOOK_FOLDER names a folder.
#include "ShellFixture.h"

#include "../LookSupport.h"
#include "sources/LabelSources.h"

#include <filesystem>

namespace {

// One label file is opened and given its sources, then a byte-for-byte copy of it is opened in the
// same window. Both files carry the same document number, which is what brings up the question.
// Each look goes through the whole path, from the copy on disk to the cancelled answer.
class SourcesQuestionLookTest : public ShellFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(SourcesQuestionLookTest, TheQuestionForACopiedFile)
{
    UseTypeablePickers();
    const auto shell = Shell(GetParam());
    const std::string original = LabelCopy();
    const std::string copy = files.Path("Молоко для склада.ov");
    std::filesystem::copy_file(original, copy);
    QCoro::waitFor(shell->Documents().OpenLabel(original));
    Settle();
    // The sources must be stored under the original's number before the copy is opened.
    shell->Sources().SetZiverSources(shell->Author().Document()->DocumentID().value_or(""), "table-a", {}, {});

    // Held and not waited for here, because this opening cannot finish until the question below is
    // answered.
    auto opening = shell->Documents().OpenLabel(copy);
    QWidget* question = WaitForWindow(*shell, "ziver-copy-sources");
    ASSERT_NE(question, nullptr);
    Settle();
    // The copy is named by its canonical path, the original by the path it was opened with.
    EXPECT_EQ(DialogTestSupport::DialogFixture::Text(*question, "ziver-copy-sources.message").toStdString(),
        "У файлов «" + original + "» и «" + std::filesystem::canonical(copy).string()
            + "» один номер этикетки. Какие источники использовать для открываемой копии?");
    LookSupport::Look(*question, QStringLiteral("sources-question-") + GetParam());
    EXPECT_NE(DialogTestSupport::DialogFixture::Button(*question, "ziver-copy-sources.actions.copy"), nullptr);
    EXPECT_NE(DialogTestSupport::DialogFixture::Button(*question, "ziver-copy-sources.actions.empty"), nullptr);
    Answer(*shell, "ziver-copy-sources", "cancel");
    QCoro::waitFor(std::move(opening));
}

INSTANTIATE_TEST_SUITE_P(Looks, SourcesQuestionLookTest, ::testing::Values("Light", "Dark", "Gray"));

}
