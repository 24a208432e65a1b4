// Symbols handed back by the symbols window as pictures, through the calls that window makes: the
// label it was opened for proven current first, the inspector's typed values settled first.
#include "InspectorFixture.h"

#include "canvas/PaperCanvas.h"
#include "core/services/TamselError.h"
#include "mainwindow/inspector/InspectorDraft.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "mainwindow/placing/SymbolInsertion.h"

#include <QBuffer>
#include <QImage>

#include <vector>

namespace {

using Tamsel::SymbolInsertionSession;

// Checks what happens to a picture sent to the shell's Symbols() for one particular label. Each
// test first makes a SymbolInsertionSession, which pins the session and generation current at that
// moment, and Insert passes both on with the picture. Results are read from the Author's selection
// and elements, and failures come back as an exception pointer whose text MessageOf extracts. The
// order matters: a session goes stale only if it was made before the label was replaced or closed.
class ShellSymbolsTest : public InspectorFixture {
protected:
    // A PNG ten times wider than high: fitted into 72 % of a 58 × 40 label it is 41.76 × 4.18 mm.
    static std::vector<unsigned char> WideSymbol()
    {
        QImage picture(100, 10, QImage::Format_ARGB32);
        picture.fill(Qt::black);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return {bytes.begin(), bytes.end()};
    }

    // Not a coroutine itself, so the session and generation are read from the target at the call,
    // before the returned task is awaited.
    QCoro::Task<> Insert(const SymbolInsertionSession& target, bool minimumSize, const std::string& name = "ЕАС")
    {
        return shell->Symbols().Insert(WideSymbol(), "image/png", name, minimumSize, target.Session(), target.Generation());
    }

    // Needs a non-null pointer, because std::rethrow_exception requires one. An exception not
    // derived from std::exception passes through to the test.
    static std::string MessageOf(const std::exception_ptr& failure)
    {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            return error.what();
        }
    }
};

TEST_F(ShellSymbolsTest, ASymbolLandsCentredSelectedAndFocusedAtItsFittedSizeOrItsSmallestSide)
{
    Start("mm");
    struct Case {
        bool minimumSize;
        double width;
        double height;
    };
    // The ten-to-one ratio survives in both cases: 72 % of 58 is 41.76 wide and so 4.18 high,
    // while a smallest side of 5 gives a width of 50, which goes past the 72 % but still fits the
    // label.
    for (const Case& each : {Case {false, 41.76, 4.18}, Case {true, 50, 5}}) {
        shell->Author().New(58, 40);
        Settle();
        const SymbolInsertionSession target(shell->Symbols());
        ASSERT_TRUE(target.IsCurrent());
        ASSERT_FALSE(DialogTestSupport::FailureOf(Insert(target, each.minimumSize)));
        Settle();
        ASSERT_EQ(shell->Author().Selection().size(), 1U);
        const Json& added = shell->Author().Selection()[0];
        EXPECT_EQ(added["name"], "ЕАС");
        EXPECT_EQ(added["keepAspect"], true);
        EXPECT_NEAR(added["widthMM"].get<double>(), each.width, 0.01) << each.minimumSize;
        EXPECT_NEAR(added["heightMM"].get<double>(), each.height, 0.01) << each.minimumSize;
        // xMM and yMM are the left and top edges, so half the size is added to reach the label's
        // centre at 29, 20. The fitted symbol starts near x 8.12, the larger one at x 4.
        EXPECT_NEAR(added["xMM"].get<double>() + each.width / 2, 29, 0.01);
        EXPECT_NEAR(added["yMM"].get<double>() + each.height / 2, 20, 0.01);
        EXPECT_TRUE(shell->Canvas().hasFocus());
    }
}

TEST_F(ShellSymbolsTest, ALabelReplacedOrClosedSinceTheWindowOpenedTakesNoSymbol)
{
    Start("mm");
    const SymbolInsertionSession replaced(shell->Symbols());
    shell->Author().New(58, 40);
    Settle();
    EXPECT_FALSE(replaced.IsCurrent());
    // Counted after the replacement, so the refused insertion is measured against the new label.
    const std::size_t elements = shell->Author().Elements().size();
    EXPECT_EQ(MessageOf(DialogTestSupport::FailureOf(Insert(replaced, false))), "Исходная этикетка закрыта или заменена.");
    EXPECT_EQ(shell->Author().Elements().size(), elements);

    const SymbolInsertionSession closed(shell->Symbols());
    shell->Author().Document()->Close();
    shell->Author().Notify();
    Settle();
    EXPECT_FALSE(closed.IsCurrent());
    EXPECT_EQ(MessageOf(DialogTestSupport::FailureOf(Insert(closed, false))), "Исходная этикетка закрыта или заменена.");
    // Focus is taken off the canvas first; otherwise focus left there earlier would fail the check
    // below.
    shell->setFocus();
    closed.FocusEditor();
    EXPECT_FALSE(shell->Canvas().hasFocus()) << "a stale window moves no focus";

    shell->Author().New(58, 40);
    Settle();
    const SymbolInsertionSession outlived(shell->Symbols());
    ASSERT_TRUE(outlived.IsCurrent());
    shell.reset();
    EXPECT_FALSE(outlived.IsCurrent()) << "a symbols window that outlives the main window";
    // Has no expectation of its own: the call only has to return with the shell already destroyed.
    outlived.FocusEditor();
}

TEST_F(ShellSymbolsTest, TypedInspectorValuesAreSettledFirstAndKeepingThemInsertsNothing)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    const std::string box = Add(document, "rectangle");
    Load(document);
    Select({box});
    TypeInto("object.xMM", "12");
    ASSERT_TRUE(shell->Inspector().Draft().Pending());
    const SymbolInsertionSession target(shell->Symbols());
    const std::size_t elements = shell->Author().Elements().size();

    std::exception_ptr failure;
    // Started without waiting, because the task stops at the inspector's question, which the next
    // line answers. `failure` must outlive the task that writes to it.
    QCoro::Task<> kept = DialogTestSupport::CaptureFailure(Insert(target, false), failure);
    Answer(*shell, "inspector-draft", "cancel");
    QCoro::waitFor(std::move(kept));
    EXPECT_FALSE(failure);
    EXPECT_EQ(shell->Author().Elements().size(), elements) << "kept: nothing inserted";
    EXPECT_TRUE(shell->ErrorText().isEmpty());

    // The same target serves again: keeping the draft left the label current.
    QCoro::Task<> applied = DialogTestSupport::CaptureFailure(Insert(target, false), failure);
    Answer(*shell, "inspector-draft", "apply");
    QCoro::waitFor(std::move(applied));
    EXPECT_FALSE(failure);
    EXPECT_EQ(Stored(box)["xMM"], 12) << "the typed value applied first";
    EXPECT_EQ(shell->Author().Elements().size(), elements + 1);

    // Another label made while the question stands: the symbol was meant for the one that is gone.
    Select({box});
    TypeInto("object.xMM", "14");
    // Made before New, so it belongs to the label about to go.
    const SymbolInsertionSession raced(shell->Symbols());
    QCoro::Task<> late = DialogTestSupport::CaptureFailure(Insert(raced, false), failure);
    // The question must be up before the label is replaced: the insertion has then begun on a
    // current label, and the refusal comes with a different message from the one for a target
    // stale at the start.
    ASSERT_NE(WaitForWindow(*shell, "inspector-draft"), nullptr);
    shell->Author().New(58, 40);
    Answer(*shell, "inspector-draft", "discard");
    QCoro::waitFor(std::move(late));
    EXPECT_EQ(MessageOf(failure), "Этикетка изменилась.");
    EXPECT_TRUE(shell->Author().Elements().empty());
}

}
