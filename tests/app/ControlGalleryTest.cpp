// One window of the program's own controls together, as a side panel and a form show them, in each
// theme: saved under ZQ_LOOK_FOLDER for looking at, and checked to follow the theme.
#include "ButtonTestSupport.h"
#include "LookSupport.h"
#include "ProgramLookFixture.h"

#include "toolkit/buttons/BusySpinner.h"
#include "toolkit/controls/Section.h"
#include "toolkit/controls/SidebarLane.h"
#include "toolkit/controls/TruncatingText.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/fields/UField.h"
#include "toolkit/layouts/StackLayout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <map>
#include <string>

namespace {

using namespace Tamsel;

// Builds one window from a side panel of sections and a form, then grabs it once per theme.
// SidePanel and Form assemble their widget trees from the fixture's shared context, and the test
// sets them side by side with a divider between. The same widgets stay up through the whole theme
// loop, so a control that kept its old colours would carry them into the next picture. The
// pictures are stored by theme name and checked after the loop.
class ControlGalleryTest : public ProgramLookFixture::ProgramLookFixture {
protected:
    // A caption over its field, as forms lay them out.
    QWidget* Labelled(const std::string& id, const QString& caption, QWidget* control)
    {
        auto* pair = new QWidget;
        auto* column = StackLayout(pair, {}, 4);
        // The caption's id is derived from the field's, so "gallery.name" gives
        // "gallery.name.caption" and the two stay distinct in one context.
        column->addWidget(context.Ziver(id + ".caption", caption, "secondary", std::nullopt, "caption"));
        column->addWidget(control);
        return pair;
    }

    QWidget* TextSectionBody()
    {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(12, 0, 12, 8);
        UField* name = context.Field("gallery.name", "Название", "Молоко 3,2% 900 мл", "");
        column->addWidget(Labelled("gallery.name", "Название", name));
        // Created with empty text, since a placeholder shows only while a field holds nothing.
        UField* empty = context.Field("gallery.article", "Артикул", {}, "");
        empty->SetPlaceholder("Например, 4607001234567");
        column->addWidget(Labelled("gallery.article", "Артикул", empty));
        UField* wrong = context.Field("gallery.price", "Цена", "12,5,3", "");
        // The invalid look is set by hand: no rule is attached to this field, so the malformed
        // "12,5,3" would not bring it out here.
        wrong->SetInvalid(true);
        column->addWidget(Labelled("gallery.price", "Цена", wrong));
        auto* numbers = new QWidget;
        auto* row = new QHBoxLayout(numbers);
        row->setContentsMargins(0, 0, 0, 0);
        UField* size = context.Field("gallery.size", "Кегль", "10,5", "numericField");
        size->SetUnitZiver(context.Ziver("gallery.size.unit", "пт", "secondary", std::nullopt, "caption"));
        UField::Numeric(*size, {{"gallery.size", std::nullopt, {}}, {}}, false);
        row->addWidget(size);
        UButton* bold = context.Button("gallery.bold", "Полужирный", [] {}, std::nullopt, "toggle", "", 28);
        // This flag makes a check box of a toggle with an empty role; Form turns the same kind of
        // toggle into a switch through Switch instead.
        bold->CheckBox = true;
        bold->SetSelected(true);
        row->addWidget(bold);
        column->addWidget(numbers);
        return body;
    }

    QWidget* SidePanel()
    {
        auto* sections = new QWidget;
        auto* column = StackLayout(sections);
        // Only this section gets real content; the two below receive an empty QWidget as their
        // body.
        column->addWidget((new Section(context, "gallery.text", "Текст", TextSectionBody(), true))->Root());
        column->addWidget((new Section(context, "gallery.barcode", "Штрихкод", new QWidget, false))->Root());
        column->addWidget((new Section(context, "gallery.picture", "Картинка", new QWidget, false, {}, true))->Root());
        // Takes the spare height, so the sections stay packed at the top.
        column->addStretch();
        auto* viewer = new UScroll(context, "gallery.side");
        viewer->SetContent(sections);
        auto* lane = new SidebarLane(context, "gallery.side", viewer, viewer);
        UPanel* panel = context.Panel("gallery.sidePanel", "Боковая панель", lane, "");
        panel->setFixedWidth(340);
        return panel;
    }

    QWidget* Form()
    {
        auto* form = new QWidget;
        auto* grid = new QGridLayout(form);
        grid->setContentsMargins(16, 16, 16, 16);
        grid->setSpacing(10);
        UField* search = context.Field("gallery.search", "Поиск", "молоко", "");
        search->SetSearch(true);
        grid->addWidget(search, 0, 0, 1, 2);
        auto* cut = new TruncatingText("Очень длинное название шаблона, что не помещается в свою колонку");
        // Holds the label to 220 pixels even though it spans both columns, so the long text has to
        // be cut.
        cut->setFixedWidth(220);
        grid->addWidget(cut, 1, 0, 1, 2);
        UButton* sound = context.Button("gallery.sound", "Звук при печати", [] {}, std::nullopt, "toggle", "", 28);
        sound->Switch = true;
        sound->SetSelected(true);
        grid->addWidget(sound, 2, 0);
        UField* off = context.Field("gallery.off", "Недоступное", "Только чтение", "");
        off->setEnabled(false);
        grid->addWidget(off, 2, 1);
        grid->addWidget(BusySpinner::Line(context, "gallery.wait", "Загружаем принтеры…"), 3, 0, 1, 2);
        grid->addWidget(context.Line("gallery.line", false), 4, 0, 1, 2);
        grid->addWidget(context.Button("gallery.print", "Печать", [] {}, "print", "button", "", 32), 5, 0);
        grid->addWidget(context.Button("gallery.save", "Сохранить", [] {}, std::nullopt, "button", "primary", 32), 5, 1);
        // Row 6 holds no widget; it absorbs the spare height and keeps rows 0 to 5 together at the
        // top.
        grid->setRowStretch(6, 1);
        return context.Panel("gallery.form", "Форма", form, "");
    }
};

TEST_F(ControlGalleryTest, SidePanelAndFormInTheThreeThemes)
{
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(SidePanel());
    layout->addWidget(context.Line("gallery.divider", true));
    // The stretch of 1 gives the form the spare width: of 820 pixels the side panel keeps its
    // fixed 340, and the form takes the rest less the divider.
    layout->addWidget(Form(), 1);
    window.resize(820, 460);

    std::map<std::string, QImage> pictures;
    for (const char* theme : ::ProgramLookFixture::Themes) {
        Theme(theme);
        pictures[theme] = ButtonTestSupport::Grab(window);
        // The theme name goes into the picture's name, as in "gallery-Light", so one theme's
        // picture does not replace another's.
        LookSupport::Look(window, QString("gallery-%1").arg(theme));
    }
    // Both keys must be spelled as in Themes: operator[] adds a null image for an unknown name,
    // and the comparison would then pass without comparing two pictures.
    EXPECT_NE(pictures["Light"], pictures["Dark"]);
    // The side panel and the form paint their own backing: no corner shows what lies under the window.
    for (const char* theme : ::ProgramLookFixture::Themes) {
        SCOPED_TRACE(theme);
        // Each point lies 4 pixels in from two edges: at 820 by 460 these are (4, 4), (4, 456),
        // (816, 4) and (816, 456). The left pair falls on the side panel and the right pair on the
        // form, so both backings are tested.
        for (const QPoint corner : {QPoint(4, 4), QPoint(4, window.height() - 4), QPoint(window.width() - 4, 4),
                 QPoint(window.width() - 4, window.height() - 4)}) {
            EXPECT_NE(pictures[theme].pixelColor(corner), ButtonTestSupport::Backdrop) << corner.x() << "," << corner.y();
        }
    }
}

}
