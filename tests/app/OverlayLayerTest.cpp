// The overlay layer with real clicks through the window: the pointer reaches what lies below
// outside the layer's children and the children over it; the layer follows its host and stays on
// top of all but what never takes the pointer.
#include "InlineEditorFixture.h"

#include "toolkit/fields/InlineTextEditor.h"
#include "toolkit/layouts/OverlayLayer.h"

#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace OverlayLayerTests {

using namespace Tamsel;

// A widget that counts the presses it takes.
class PressCounter final : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        event->accept();
    }
};

class OverlayLayerTest : public InlineEditorFixture::InlineEditorFixture {
protected:
    OverlayLayerTest()
    {
        host.setGeometry(window.rect());
        below.setGeometry(host.rect());
    }

    // The editor's root panel and the canvas under the layer.
    QWidget host {&window};
    PressCounter below {&host};
};

TEST_F(OverlayLayerTest, ClicksOutsideTheLayersChildrenReachTheWidgetBelowAndOnesOnThemTheChild)
{
    auto* layer = new OverlayLayer(host);
    Click({50, 50});
    EXPECT_EQ(below.presses, 1) << "an empty layer lets every click through";

    auto* child = new PressCounter(layer);
    child->setGeometry(100, 100, 80, 40);
    child->show();
    Click({140, 120});
    EXPECT_EQ(child->presses, 1);
    EXPECT_EQ(below.presses, 1);
    Click({50, 50});
    Click({190, 120});
    EXPECT_EQ(below.presses, 3);

    child->move(20, 20);
    Click({50, 50});
    EXPECT_EQ(child->presses, 2) << "the child's new place";
    child->hide();
    Click({50, 50});
    EXPECT_EQ(below.presses, 4) << "a hidden child takes no clicks";
}

TEST_F(OverlayLayerTest, OnlyTheTurnedBoxOfAnEditorTakesThePointer)
{
    auto* layer = new OverlayLayer(host);
    InlineTextEditor* editor = Editor("Молоко 3,2%", {100, 100, 160, 50}, 30, layer);
    const QPoint widgetCorner = editor->mapTo(&window, QPoint(2, 2));
    Click(widgetCorner);
    EXPECT_EQ(below.presses, 1) << "inside the editor's rectangle, outside its turned box";

    Click(BeforeCharacter(*editor, 3));
    EXPECT_EQ(below.presses, 1);
    EXPECT_EQ(editor->Caret(), 3);

    // A turn that keeps the widget's rectangle but not its shape: the box's far end is elsewhere.
    editor->SetPlacement({100, 100, 160, 50}, -30);
    QCoreApplication::processEvents();
    Click(Over(*editor, QPointF(150, 4)));
    EXPECT_EQ(editor->Caret(), 11) << "the first line's end";
    EXPECT_EQ(below.presses, 1);
}

TEST_F(OverlayLayerTest, TheLayerFollowsItsHostAndStaysAboveItsOtherChildren)
{
    auto* layer = new OverlayLayer(host);
    auto* child = new PressCounter(layer);
    child->setGeometry(10, 10, 40, 40);
    child->show();

    host.resize(360, 260);
    EXPECT_EQ(layer->geometry(), QRect(0, 0, 360, 260));

    auto* later = new PressCounter(&host);
    later->setGeometry(host.rect());
    later->show();
    EXPECT_EQ(host.children().back(), layer);
    Click({30, 30});
    EXPECT_EQ(child->presses, 1) << "above a sibling added after it";
    EXPECT_EQ(later->presses, 0);

    below.raise();
    EXPECT_EQ(host.children().back(), layer);
    Click({30, 30});
    EXPECT_EQ(child->presses, 2) << "above a sibling raised after it";
    Click({200, 200});
    EXPECT_EQ(below.presses, 1) << "the raised sibling is the top one under the layer";
    EXPECT_EQ(later->presses, 0);

    auto* tooltip = new QWidget(&host);
    tooltip->setAttribute(Qt::WA_TransparentForMouseEvents);
    tooltip->show();
    tooltip->raise();
    EXPECT_EQ(host.children().back(), tooltip) << "what never takes the pointer may show above the layer";
}

}
