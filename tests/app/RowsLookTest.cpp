// Property rows in a form and a recycled list of a hundred thousand rows, one window per theme, saved
// under ZQ_LOOK_FOLDER for looking at.
#include "LookSupport.h"
#include "ProgramLookFixture.h"

#include "toolkit/colours/DesignTokens.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/fields/UField.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/rows/PropertyRow.h"
#include "toolkit/rows/RecycledRowsPanel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <string>
#include <vector>

namespace RowsLookTests {

using namespace Tamsel;

// Builds one sheet per theme, with a form of property rows beside a recycled list, scrolls the
// list far down and saves a picture. Sheet calls Form and List, which leave narrowRow, panel and
// keys in the fixture for the test to check. The theme has to be set before Sheet, which reads the
// desk colour while building. The list makes its rows on demand from keys, so keys must not change
// while a panel is in use. Settle follows both showing and scrolling, so that pending work is done
// before anything is checked.
class RowsLookTest : public ProgramLookFixture::ProgramLookFixture {
protected:
    UZiver* Caption(const std::string& id, const QString& text)
    {
        return context.Ziver(id, text, "", std::nullopt, "caption");
    }

    // A form of property rows: ordinary with a unit, compact with the unit inside the field, a fixed
    // check box and a fixed button, and a narrow one that stacks.
    QWidget* Form(const std::string& id)
    {
        auto* form = new DesignKit::TokenBox(context, "Panel", std::string("Line"), 8);
        auto* body = new QWidget;
        auto* stack = StackLayout(body, QMargins(12, 12, 12, 12), 8);
        stack->addWidget(new PropertyRow(context, Caption(id + ".width.caption", "Ширина"),
            context.Field(id + ".width", "Ширина", "58", ""), false, Caption(id + ".width.unit", "мм")));
        UField* number = context.Field(id + ".height", "Высота", "40", "numericField");
        UField::Numeric(*number, {StepChoice {id + ".height", std::nullopt, {}}, {}}, false);
        stack->addWidget(
            new PropertyRow(context, Caption(id + ".height.caption", "Высота"), number, true, Caption(id + ".height.unit", "мм")));
        UButton* check = context.Button(id + ".print", "Печатать рамку", [] {}, std::nullopt, "toggle");
        check->CheckBox = true;
        stack->addWidget(new PropertyRow(context, Caption(id + ".print.caption", "Рамка"), check, false, nullptr, true));
        stack->addWidget(new PropertyRow(context, Caption(id + ".font.caption", "Шрифт подписи"),
            context.Button(id + ".font", "Arial", [] {}), false, nullptr, true));
        auto* narrow = new PropertyRow(context, Caption(id + ".name.caption", "Название товара в каталоге"),
            context.Field(id + ".name", "Название", "Молоко 3,2%", ""), false);
        // The fixed width is what makes this row stack its caption and field. The test later
        // measures it at the same 140.
        narrow->setFixedWidth(140);
        narrowRow = narrow;
        stack->addWidget(narrow);
        // The stretch takes the spare height, so the rows keep their own heights at the top of the
        // form.
        stack->addStretch(1);
        form->SetChild(body);
        return form;
    }

    QWidget* List(const std::string& id)
    {
        auto* viewer = new UScroll(context, id + ".list.scroll");
        viewer->setFrameShape(QFrame::NoFrame);
        viewer->setFixedSize(340, 420);
        panel = new RecycledRowsPanel(context, 4, 50, false);
        viewer->SetContent(panel);
        // Without this the second theme's keys would follow the first theme's, and keys[50000]
        // would still name a row of the old sheet.
        keys.clear();
        for (int index = 0; index < 100000; ++index) {
            keys.push_back(id + ".list." + std::to_string(index));
        }
        panel->Set(keys, [this](std::size_t index) {
            // The index alone decides what a row shows, so a row made again after scrolling looks
            // the same. Index 50002 gives "document", "Этикетка 50003", "2 копий" and no icon. It
            // is also the one index for which the flag is true, close enough to the focused row to
            // be in the picture.
            return DesignKit::ListRow(context, keys[index], index % 2 ? "barcode" : "document",
                QString("Этикетка %1").arg(index + 1), QString("%1 копий").arg(index % 7 + 1), [] {}, index == 50002,
                index % 3 ? std::nullopt : std::optional<std::string>("OkIcon"));
        });
        return viewer;
    }

    QWidget* Sheet(const std::string& theme)
    {
        const std::string id = "rows-" + theme;
        auto* sheet = LookSupport::DeskSheet(QColor(QString::fromStdString(DesignTokens::Hex("Desk", DesignKit::Theme(context)))));
        auto* columns = new QHBoxLayout(sheet);
        columns->setContentsMargins(16, 16, 16, 16);
        columns->setSpacing(20);
        columns->addWidget(Form(id), 1);
        columns->addWidget(List(id), 0, Qt::AlignTop);
        return sheet;
    }

    static void Settle()
    {
        // Handling one event can post others, such as a layout request or a deferred deletion, so
        // several turns are run instead of one.
        for (int turn = 0; turn < 6; ++turn) {
            QCoreApplication::processEvents();
            // processEvents does not carry out deleteLater requests here, so they are sent
            // explicitly. Otherwise discarded objects would linger until an event loop ran.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    RecycledRowsPanel* panel = nullptr;
    PropertyRow* narrowRow = nullptr;
    std::vector<std::string> keys;
};

TEST_F(RowsLookTest, FormRowsAndARecycledListInEachTheme)
{
    for (const char* theme : ::ProgramLookFixture::Themes) {
        SCOPED_TRACE(theme);
        Theme(theme);
        QWidget* sheet = Sheet(theme);
        sheet->resize(820, 460);
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        Settle();
        // Row 50000 is far outside the first screenful, so it can exist afterwards only if the
        // list moved there and created it.
        panel->FocusKey(keys[50000]);
        Settle();
        EXPECT_TRUE(panel->Row(50000));
        // The division is in whole numbers: 420 / 54 is 7, and 6 more makes 13. At most 13 rows
        // may have been created out of the hundred thousand.
        EXPECT_LE(panel->CreatedCount(), 420u / 54 + 6);
        EXPECT_TRUE(narrowRow->MeasureFor(140).Stacked);
        LookSupport::Look(*sheet, QString("rows-%1").arg(theme));
        // The sheet takes its list and form with it, so panel and narrowRow must not be used again
        // until the next Sheet call sets them.
        delete sheet;
    }
}

}
