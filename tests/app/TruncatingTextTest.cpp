// Cutting at several widths, the whole text as the tooltip, and tooltips that belong to others.
#include "toolkit/controls/TruncatingText.h"

#include "toolkit/controls/CutTextTip.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <optional>

namespace {

using Tamsel::CutTextTip;
using Tamsel::TruncatingText;

const QString Sentence = QStringLiteral("Этикетка для склада номер один");
const QString Ellipsis = QStringLiteral("…");

// Qt delivers resizes to visible widgets only.
class TruncatingTextTest : public ::testing::Test {
protected:
    void SetUp() override { window.show(); }
    QWidget window;
};

// The size hint's width is taken as the narrowest width that still shows the text uncut. The tests
// derive their widths from it, so they do not depend on the font of the machine.
int FullWidth(const TruncatingText& text) { return text.sizeHint().width(); }

TEST_F(TruncatingTextTest, CutsWithTheEllipsisAndShowsTheWholeTextOnlyWhileCut)
{
    TruncatingText text(Sentence, &window);
    text.show();
    const int full = FullWidth(text);
    const int height = text.sizeHint().height();

    // The width just below the full one proves that the cut starts exactly at the size hint. Half
    // the width is an ordinary cut, and at 4 pixels there may be no room even for the ellipsis.
    struct Row {
        int width;
        bool cut;
    };
    // Widening at the end must take the tooltip away again.
    for (const Row& row : {Row {full, false}, Row {full - 1, true}, Row {full / 2, true}, Row {4, true},
             Row {full + 50, false}}) {
        SCOPED_TRACE(row.width);
        text.resize(row.width, height);
        const QString shown = text.ShownLines().front();
        EXPECT_EQ(text.Cut(), row.cut);
        if (row.cut) {
            EXPECT_TRUE(shown.isEmpty() || shown.endsWith(Ellipsis)) << shown.toStdString();
            // The ellipsis is one QChar, so chopping one character leaves the kept part, which
            // must be the start of the sentence. An empty result has nothing to chop, and an empty
            // prefix matches any string.
            EXPECT_TRUE(Sentence.startsWith(shown.chopped(shown.isEmpty() ? 0 : 1)));
            EXPECT_LE(QFontMetrics(text.font()).horizontalAdvance(shown), row.width);
            EXPECT_EQ(text.toolTip(), Sentence);
        } else {
            EXPECT_EQ(shown, Sentence);
            EXPECT_TRUE(text.toolTip().isEmpty());
        }
    }
}

TEST_F(TruncatingTextTest, EveryLineIsCutOnItsOwnAndTheFullTextWinsTheTooltip)
{
    TruncatingText text(QStringLiteral("A\n") + Sentence, &window);
    // The full text stands for what the tooltip should say in place of the two lines. At half the
    // width "A" still fits while the sentence does not, so one cut line is enough to bring the
    // tooltip up.
    text.SetFullText(QStringLiteral("A long original"));
    text.resize(FullWidth(text) / 2, text.sizeHint().height());
    const QStringList shown = text.ShownLines();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], "A");
    EXPECT_TRUE(shown[1].endsWith(Ellipsis));
    EXPECT_EQ(text.toolTip(), "A long original");

    // There is no resize here, so SetText itself must work out the cut anew. The full text is
    // still set, but it may show only while something is cut.
    text.SetText(QStringLiteral("A"));
    EXPECT_TRUE(text.toolTip().isEmpty()) << "no longer cut";
}

TEST_F(TruncatingTextTest, APointerTransparentTextHandsItsTooltipToTheButtonUnlessTheButtonHasOne)
{
    QPushButton button(&window);
    TruncatingText text(Sentence, &button);
    // Qt passes the mouse through such a widget to the one below it, so a tooltip on the text
    // would not come up. The parent button has to carry it instead.
    text.setAttribute(Qt::WA_TransparentForMouseEvents);
    button.show();
    text.resize(20, text.sizeHint().height());
    // The text is already cut at 20 pixels and its tooltip is on the button. The new text must
    // replace that tooltip rather than take it for the button's own.
    text.SetText(Sentence + "!");
    EXPECT_EQ(button.toolTip(), Sentence + "!");
    EXPECT_TRUE(text.toolTip().isEmpty());
    text.resize(FullWidth(text) + 10, text.sizeHint().height());
    EXPECT_TRUE(button.toolTip().isEmpty());

    button.setToolTip("Печать");
    text.resize(20, text.sizeHint().height());
    EXPECT_EQ(button.toolTip(), "Печать") << "the button's own tooltip stays";
}

TEST_F(TruncatingTextTest, TooltipsSwitchedOffAboveTheTextAreNeverSet)
{
    QWidget panel(&window);
    CutTextTip::SwitchOff(panel, true);
    TruncatingText text(Sentence, &panel);
    text.resize(20, text.sizeHint().height());
    EXPECT_TRUE(text.Cut());
    EXPECT_TRUE(text.toolTip().isEmpty());
    EXPECT_TRUE(panel.toolTip().isEmpty());
}

TEST_F(TruncatingTextTest, ATooltipItsOwnerSetLaterIsNeverCleared)
{
    QWidget label(&window);
    {
        // The inner block ends the tip before the label. A nullopt asks for no tooltip, and the
        // tip clears just what it set itself: "owner's" has replaced "whole" by then, so it stays.
        CutTextTip tip;
        tip.Sync(label, QStringLiteral("whole"));
        EXPECT_EQ(label.toolTip(), "whole");
        label.setToolTip("owner's");
        tip.Sync(label, std::nullopt);
        EXPECT_EQ(label.toolTip(), "owner's");
        tip.Sync(label, QStringLiteral("whole"));
        EXPECT_EQ(label.toolTip(), "owner's") << "someone else's tooltip is not taken over";
    }
    QWidget other(&window);
    {
        CutTextTip tip;
        tip.Sync(other, QStringLiteral("whole"));
    }
    EXPECT_TRUE(other.toolTip().isEmpty()) << "an ended tip takes its tooltip with it";
}

TEST_F(TruncatingTextTest, AWrappingTextBreaksBetweenWordsAndGrowsInsteadOfCutting)
{
    TruncatingText text(Sentence + "\nВторая строка", &window);
    text.SetWrapping(true);
    text.show();
    const int lineHeight = QFontMetrics(text.font()).height();
    const int full = FullWidth(text);
    EXPECT_TRUE(text.hasHeightForWidth());
    EXPECT_EQ(text.heightForWidth(full), 2 * lineHeight);

    // Half the width cannot hold the sentence on one line, so the two paragraphs take more than
    // two lines. The height must grow by one line height for each line shown.
    text.resize(full / 2, text.heightForWidth(full / 2));
    const QStringList lines = text.ShownLines();
    EXPECT_GT(lines.size(), 2);
    EXPECT_EQ(text.heightForWidth(full / 2), lineHeight * lines.size());
    // A break between words takes the space with it, and the paragraph break counts as a line end
    // too, so joining with spaces gives back the words in order with nothing lost.
    EXPECT_EQ(lines.join(' '), QString(Sentence + " Вторая строка"));
    EXPECT_FALSE(text.Cut());
    EXPECT_TRUE(text.toolTip().isEmpty());

    // A word wider than the text is broken inside, never cut.
    text.SetText(QStringLiteral("Сверхдлинноесловобезпробелов"));
    text.resize(30, 200);
    EXPECT_EQ(text.ShownLines().join(QString()), QStringLiteral("Сверхдлинноесловобезпробелов"));

    // Switching wrapping off must cut again at the present 30 pixels, without a resize.
    text.SetWrapping(false);
    EXPECT_TRUE(text.Cut());
}

}
