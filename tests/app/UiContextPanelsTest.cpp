// The context's makers of labels, panels and separator lines: their descriptors and sizes.
#include "appearance/elements/UiContracts.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/controls/UZiver.h"

#include "StyleEngineFixture.h"

#include <QBoxLayout>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using Tamsel::PaintValue;
using Tamsel::UiContracts;
using Tamsel::UiDescriptor;

// Checks what the context's maker functions hand back, comparing each control's descriptor with
// the contract UiContracts gives for the same family and flags. Labels and panels are held by
// unique_ptr, since the test owns them; lines go under a place or the window, which then deletes
// them. The last test goes past the descriptor to the painted pixel.
class UiContextPanelsTest : public StyleEngineFixture::StyleEngineFixture {};

TEST_F(UiContextPanelsTest, LabelIsNamedByItsNameOrElseByItsText)
{
    struct Case {
        std::string id;
        QString text;
        std::string role;
        std::optional<std::string> name;
        std::string family;
        std::string expectedName;
    };
    const Case cases[] = {
        {"message.text", QStringLiteral("Файл сохранён"), "", std::nullopt, "caption", "Файл сохранён"},
        {"print.field.placeholder", QStringLiteral("Введите число"), "secondary", "Подсказка ввода", "caption",
            "Подсказка ввода"},
        {"editor.tabs.text", QStringLiteral("Строка\nвторая"), "tabText", std::nullopt, "rowCaption",
            "Строка вторая"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.id);
        std::unique_ptr<Tamsel::UZiver> label(context.Ziver(row.id, row.text, row.role, row.name, row.family));
        const UiDescriptor& d = label->Binding().Descriptor();
        EXPECT_EQ(d.Id, row.id);
        // The window is the id up to its first dot: print.field.placeholder belongs to print.
        EXPECT_EQ(d.Window, row.id.substr(0, row.id.find('.')));
        EXPECT_EQ(d.Name, row.expectedName);
        EXPECT_EQ(d.Family, row.family);
        EXPECT_EQ(d.Role, row.role);
        EXPECT_EQ(d.Parts, UiContracts::For(row.family, false, false, false));
        EXPECT_FALSE(d.Metrics.has_value());
        // A line break is replaced by a space in the name only; the label keeps its text
        // unaltered.
        EXPECT_EQ(label->Text(), row.text);
        EXPECT_EQ(label->parentWidget(), nullptr);
    }
}

TEST_F(UiContextPanelsTest, PanelHoldsItsInnerControlWithThePaddingsAndTellsThemAsMetricsWhenAsked)
{
    for (const bool metrics : {false, true}) {
        SCOPED_TRACE(metrics);
        // The panel takes this control as its child, so destroying the panel deletes it too.
        auto* inner = new QWidget;
        (new QHBoxLayout(inner))->setSpacing(6);
        std::unique_ptr<Tamsel::UPanel> panel(
            context.Panel("editor.left.box", "Слои", inner, "card", QMargins(1, 2, 3, 4), metrics));
        const UiDescriptor& d = panel->Binding().Descriptor();
        EXPECT_EQ(d.Family, "panel");
        EXPECT_EQ(d.Name, "Слои");
        EXPECT_EQ(d.Role, "card");
        EXPECT_EQ(d.Parts, UiContracts::For("panel", false, true, metrics));
        EXPECT_EQ(panel->Child(), inner);
        EXPECT_EQ(inner->parentWidget(), panel.get());
        if (metrics) {
            // QMargins are given as left, top, right, bottom, so 1, 2, 3, 4 become paddingLeft 1,
            // paddingTop 2, paddingRight 3 and paddingBottom 4. The gap of 6 is the spacing of the
            // inner control's layout.
            const std::map<std::string, double> expected {{"gap", 6}, {"paddingLeft", 1}, {"paddingRight", 3},
                {"paddingTop", 2}, {"paddingBottom", 4}};
            EXPECT_EQ(d.Metrics, expected);
        } else {
            EXPECT_FALSE(d.Metrics.has_value());
            // Without metrics the descriptor does not tell the paddings, and they stand only as
            // layout margins.
            EXPECT_EQ(panel->layout()->contentsMargins(), QMargins(1, 2, 3, 4));
        }
    }
}

TEST_F(UiContextPanelsTest, LineIsAOnePixelSeparatorAcrossItsPlace)
{
    for (const bool vertical : {true, false}) {
        SCOPED_TRACE(vertical);
        auto* place = new QWidget(&window);
        place->setGeometry(0, 0, 200, 100);
        // A vertical line needs a horizontal layout, which stretches it to the full height. The
        // cast gives the two branches a common type, which the conditional operator cannot find
        // between sibling classes.
        QBoxLayout* stack = vertical ? static_cast<QBoxLayout*>(new QHBoxLayout(place)) : new QVBoxLayout(place);
        stack->setContentsMargins(0, 0, 0, 0);
        Tamsel::UPanel* line = context.Line("sheets.pages.divider", vertical);
        stack->addWidget(line);
        stack->addStretch();
        place->show();
        QCoreApplication::processEvents();

        const UiDescriptor& d = line->Binding().Descriptor();
        EXPECT_EQ(d.Family, "separator");
        EXPECT_EQ(d.Name, "Разделитель");
        EXPECT_EQ(d.Role, "");
        EXPECT_EQ(d.Parts, UiContracts::For("separator", false, true, false));
        EXPECT_EQ(line->size(), vertical ? QSize(1, 100) : QSize(200, 1));
        // Takes the line with it, so the second pass can register the same id afresh.
        delete place;
    }
}

TEST_F(UiContextPanelsTest, LinePaintsInItsBackingColour)
{
    // The default goes in before the line exists, so its first painting already finds it.
    defaults.values[Tamsel::InterfaceStyles::Key(styles.Theme(), "sheets.pages.divider", "backing", "normal", "color")]
        = PaintValue::Color({1, 0, 0, 1});
    Tamsel::UPanel* line = context.Line("sheets.pages.divider", false);
    line->setParent(&window);
    line->setGeometry(0, 10, 50, 1);
    line->show();
    const QImage picture = line->grab().toImage();
    EXPECT_EQ(picture.pixelColor(25, 0), QColor(255, 0, 0));
}

}
