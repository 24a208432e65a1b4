// Scroll viewers, thumbs and splitters in each theme and thumb state, saved as pictures for looking
// at (ZQ_LOOK_FOLDER).
#include "LookSupport.h"
#include "ProgramLookFixture.h"
#include "ScrollTestSupport.h"

#include "toolkit/controls/UResize.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/scrolling/UThumb.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/windows/WindowTheme.h"

#include <QScrollBar>
#include <QVBoxLayout>

#include <memory>
#include <string>

namespace ScrollLookTests {

using namespace Tamsel;
using ScrollTestSupport::ThumbOf;

// Lays out three scroll viewers and two splitters in each theme and saves a picture for the
// normal, hover and pressed states of one thumb. Viewer fills each scroll viewer with the text
// from Lines, and the number of lines and the policies decide which bars appear. The states are
// taken in a fixed order, since each picture depends on where the pointer was left and on whether
// its button is held.
class ScrollLookTest : public ::ProgramLookFixture::ProgramLookFixture {
protected:
    // Lines of styled text, wide enough to scroll sideways too.
    QWidget* Lines(const std::string& id, int count)
    {
        auto* lines = new QWidget;
        auto* stack = new QVBoxLayout(lines);
        stack->setContentsMargins(6, 4, 6, 4);
        for (int i = 0; i < count; ++i) {
            // The viewer's id and the line number together keep the ids apart among the three
            // viewers of one sheet.
            const std::string line = id + ".line" + std::to_string(i);
            stack->addWidget(new UZiver(context, UiContext::Describe(line, line, "caption", "", std::nullopt),
                QString("Строка %1 — этикетка 58 × 40 мм, штрихкод EAN-13, партия 2026-12").arg(i + 1)));
        }
        return lines;
    }

    UScroll* Viewer(const std::string& id, int lines, ScrollBarPolicy horizontal)
    {
        auto* viewer = new UScroll(context, id);
        viewer->SetHorizontalPolicy(horizontal);
        viewer->SetContent(Lines(id, lines));
        return viewer;
    }

};

TEST_F(ScrollLookTest, ViewersThumbsAndSplittersInEachThemeAndState)
{
    for (const char* theme : ::ProgramLookFixture::Themes) {
        SCOPED_TRACE(theme);
        Theme(theme);
        // Inside the shown window, so that the pointer's moves reach it as in the other tests.
        window.resize(520, 320);
        // The sheet is a child of the window but is owned here, so it goes at the end of each
        // round and the next theme starts without the old one.
        auto look = std::make_unique<QWidget>(&window);
        WindowTheme::Apply(*look, theme);
        look->setAutoFillBackground(true);
        auto* grid = new GridLayout(look.get());
        // The two fixed tracks of 6, one here and one among the rows, hold the splitters, and the
        // star takes what the fixed sizes leave.
        grid->SetColumns("200,6,*");
        grid->SetRows("*,6,70");
        UScroll* left = Viewer("look.left.scroll", 30, ScrollBarPolicy::Auto);
        UScroll* right = Viewer("look.right.scroll", 30, ScrollBarPolicy::Disabled);
        // Two lines in a disabled viewer with its horizontal bar forced to show put the disabled
        // look in the same picture as the working bars.
        UScroll* bottom = Viewer("look.bottom.scroll", 2, ScrollBarPolicy::Visible);
        bottom->SetVerticalPolicy(ScrollBarPolicy::Hidden);
        bottom->setEnabled(false);
        grid->Add(left, {0, 0});
        grid->Add(new UResize(context, "look.columns.splitter", 1), {0, 1});
        grid->Add(right, {0, 2});
        // Starts at row 1, column 0 and spans one row and all three columns, so this splitter
        // parts both upper viewers from the bottom one.
        grid->Add(new UResize(context, "look.rows.splitter", 0), {1, 0, 1, 3});
        grid->Add(bottom, {2, 0, 1, 3});
        look->setGeometry(0, 0, 520, 320);
        look->show();
        // Halfway down, the right thumb leaves track visible above and below it, while the left
        // viewer keeps its thumb at the top.
        right->verticalScrollBar()->setValue(right->verticalScrollBar()->maximum() / 2);
        QCoreApplication::processEvents();

        const std::string name = std::string("scroll-") + theme;
        // Taken before the pointer is moved onto the thumb, since hovering would change its look.
        LookSupport::Look(*look, QString::fromStdString(name + "-normal"));
        UThumb& thumb = ThumbOf(left->verticalScrollBar());
        // From elsewhere: Qt tells no move to where the pointer already is.
        QTest::mouseMove(look.get(), QPoint(400, 300));
        QTest::mouseMove(&thumb, thumb.rect().center());
        // A real display tells the pointer's arrival a little later.
        EXPECT_TRUE(QTest::qWaitFor([&thumb] { return thumb.underMouse(); }, 2000));
        EXPECT_EQ(thumb.PaintState(), "hover");
        LookSupport::Look(*look, QString::fromStdString(name + "-hover"));
        QTest::mousePress(&thumb, Qt::LeftButton, {}, thumb.rect().center());
        // The button stays down during this move of 60 pixels, so the next picture shows a pressed
        // thumb that has been dragged, not just clicked.
        QTest::mouseMove(&thumb, thumb.rect().center() + QPoint(0, 60));
        EXPECT_EQ(thumb.PaintState(), "pressed");
        LookSupport::Look(*look, QString::fromStdString(name + "-pressed"));
        // Ends the drag before the sheet is destroyed, so that the next theme does not begin with
        // the button still held.
        QTest::mouseRelease(&thumb, Qt::LeftButton, {}, thumb.rect().center());
    }
}

}
