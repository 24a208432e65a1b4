// Assistive technology sees the styled texts, panels, thumbs and splitters by their element's name
// and the role of what they show.
#include "StyleEngineFixture.h"

#include "toolkit/controls/UPanel.h"
#include "toolkit/controls/UResize.h"
#include "toolkit/scrolling/UThumb.h"
#include "toolkit/controls/UZiver.h"

#include <QAccessible>

#include <functional>
#include <vector>

namespace BoundAccessibleTests {

using namespace Tamsel;

// Takes controls from the fixture's context, or makes them on it, asks Qt for the accessible
// interface of each and compares the role and texts it reports. The first test runs a table of
// controls against their expected roles and names. The second changes a label's text and then its
// accessible name, and reads the same interface after each change.
class BoundAccessibleTest : public StyleEngineFixture::StyleEngineFixture {};

TEST_F(BoundAccessibleTest, RolesAndNamesFollowTheDescriptor)
{
    struct Case {
        QWidget* control;
        QAccessible::Role role;
        QString name;
    };
    const std::vector<Case> cases {
        {context.Ziver("a.caption", "Ширина", "", "Ширина этикетки", "caption"), QAccessible::StaticText,
            "Ширина этикетки"},
        {context.Panel("a.panel", "Свойства", new QWidget, ""), QAccessible::Pane, "Свойства"},
        {context.Line("a.line", true), QAccessible::Separator, "Разделитель"},
        {new UThumb(context, "a.thumb", Qt::Vertical), QAccessible::Indicator, "Ползунок прокрутки"},
        {new UResize(context, "a.splitter", 1), QAccessible::Grip, "Граница ширины панели"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name.toStdString());
        // From here the window owns the control and deletes it with its other children, so the
        // test needs no delete of its own.
        row.control->setParent(&window);
        QAccessibleInterface* peer = QAccessible::queryAccessibleInterface(row.control);
        // Asserted, not expected, because the lines below dereference the interface.
        ASSERT_NE(peer, nullptr);
        EXPECT_EQ(peer->role(), row.role);
        EXPECT_EQ(peer->text(QAccessible::Name), row.name);
    }
}

TEST_F(BoundAccessibleTest, ATextIsReadAsWhatItShowsAndAnOwnNameWins)
{
    UZiver* label = context.Ziver("a.caption", "10 мм", "", "Отступ", "caption");
    label->setParent(&window);
    label->SetText("12 мм");
    QAccessibleInterface* peer = QAccessible::queryAccessibleInterface(label);
    // The label was made with 10 мм, so 12 мм shows that the value follows SetText and is not kept
    // from creation.
    EXPECT_EQ(peer->text(QAccessible::Value), "12 мм");
    label->setAccessibleName("Отступ слева");
    EXPECT_EQ(peer->text(QAccessible::Name), "Отступ слева");
}

}
