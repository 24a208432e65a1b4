// The layers list in the main window: a row drag restacks the label, and the window's own cancels
// (of its input modes, as a density change runs it, and a tab switch) end a drag without change.
#include "ShellFixture.h"

#include "support/EditorLabels.h"
#include "support/Guids.h"

#include "editor/DocumentSession.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "toolkit/controls/Section.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/input/PointerCapture.h"

#include <QPointer>

#include <functional>

namespace {

using Element = DialogTestSupport::DialogFixture;
using Orvane::Core::Json;
using Tamsel::PointerCapture;
using TestSupport::Guid;

class ShellLayersTest : public ShellFixture {
protected:
    static Json ThreeRectangles()
    {
        using TestSupport::Rectangle;
        return TestSupport::Label(58, 40, {Rectangle(1, 2, 2, 10, 10), Rectangle(2, 14, 2, 10, 10), Rectangle(3, 26, 2, 10, 10)});
    }
    static Tamsel::UButton* Row(TamselShell& shell, int n)
    {
        const std::string document = shell.Author().Document()->DocumentID().value_or("");
        return Element::Button(shell, "editor.layers." + document + "." + Guid(n));
    }
    // The element names in document order.
    static std::string Order(TamselShell& shell)
    {
        std::string order;
        for (const Json& element : shell.Author().Elements()) {
            order += element["name"].get<std::string>();
        }
        return order;
    }
    // Over the top row's upper half, in the row's coordinates: the events go to the pressed row,
    // as the pointer's do while the row holds the press.
    static QPoint OverTop(TamselShell& shell, QWidget& row)
    {
        Tamsel::UButton& top = *Row(shell, 3);
        return row.mapFromGlobal(top.mapToGlobal(QPoint(top.width() / 2, 4)));
    }
    static void StartDrag(TamselShell& shell, Tamsel::UButton& row)
    {
        QTest::mousePress(&row, Qt::LeftButton, {}, row.rect().center());
        QTest::mouseMove(&row, OverTop(shell, row));
    }
    // Let go there; a row rebuilt away meanwhile leaves the release to the row now under it.
    static void Release(TamselShell& shell, const QPointer<Tamsel::UButton>& row)
    {
        QWidget& target = row ? static_cast<QWidget&>(*row) : *Row(shell, 3);
        QTest::mouseRelease(&target, Qt::LeftButton, {}, OverTop(shell, target));
        Settle();
    }
};

TEST_F(ShellLayersTest, ARowDragRestacksAndTheWindowsCancelsEndItWithoutChange)
{
    const auto shell = Shell();
    shell->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell.get()));
    AddLabel(*shell, ThreeRectangles());
    ASSERT_NE(Row(*shell, 1), nullptr);

    const struct {
        const char* Name;
        std::function<void(TamselShell&)> End;
    } cases[] = {
        {"the input modes cancelled", [](TamselShell& s) { s.CommandRouting().CancelGestures(); }},
        {"another tab made active", [](TamselShell& s) { ASSERT_TRUE(QCoro::waitFor(s.Tabs().Switch(s.Tabs().All().front()))); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A second tab to switch back to from the first.
        AddLabel(*shell, ThreeRectangles());
        const QPointer<Tamsel::UButton> row = Row(*shell, 1);
        StartDrag(*shell, *row);
        ASSERT_EQ(PointerCapture::Captured(), row.data());
        const std::size_t steps = shell->Author().Document()->UndoCount();
        c.End(*shell);
        EXPECT_EQ(PointerCapture::Captured(), nullptr);
        Release(*shell, row);
        EXPECT_EQ(Order(*shell), "123");
        EXPECT_EQ(shell->Author().Document()->UndoCount(), steps);
    }

    // The drag that goes on to its drop brings element 1 to the front.
    const QPointer<Tamsel::UButton> row = Row(*shell, 1);
    StartDrag(*shell, *row);
    Release(*shell, row);
    EXPECT_EQ(Order(*shell), "231");
    EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
}

// Folded by the user, or shown folded while the home window stands in for the editor, the section
// keeps its header under the data panel's blocks, where the open one has it.
TEST_F(ShellLayersTest, TheFoldedSectionKeepsItsHeaderWhereTheOpenOneHasIt)
{
    const auto shell = Shell();
    AddLabel(*shell, ThreeRectangles());
    QWidget& panel = *Element::Element(*shell, "editor.left.root");
    QWidget& header = *Element::Element(*shell, "editor.left.layers.header");
    Tamsel::Section& layers = *shell->Arrangement().Sections().at("left.layers");
    const int open = header.mapTo(&panel, QPoint(0, 0)).y();
    QWidget& variables = *Element::Element(*shell, "editor.left.data.var.block.header");
    EXPECT_GT(open, variables.mapTo(&panel, QPoint(0, 0)).y()) << "the third block";
    const auto folded = [&](const std::function<void()>& fold) {
        fold();
        Settle();
        EXPECT_EQ(header.mapTo(&panel, QPoint(0, 0)).y(), open);
        layers.SetExpanded(true);
        layers.SetSuppressed(false);
        Settle();
    };
    folded([&] { Click(&header); });
    folded([&] { layers.SetSuppressed(true); });
}

}
