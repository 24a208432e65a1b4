// The design kit's token controls and builders under the program's own look: their colours in each
// theme, how they follow a theme switch, progress, field notes, banners and the shared widths.
#include "ButtonTestSupport.h"
#include "ProgramLookFixture.h"

#include "toolkit/colours/DesignTokens.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace Tamsel;
using ButtonTestSupport::Grab;
using ButtonTestSupport::Shows;

// Takes the theme by name, so a test can ask for the value of a theme that is not in force, such
// as the colour a control should have kept or lost.
QColor TokenIn(const char* token, const char* theme) { return QColor(QString::fromStdString(DesignTokens::Hex(token, theme))); }

class DesignKitTest : public ProgramLookFixture::ProgramLookFixture {
protected:
    // The control shown in the window at the given place.
    template <typename Control> Control* Place(Control* control, QRect place)
    {
        // setParent hides a widget, so the show has to come last. From here the window owns the
        // control.
        control->setParent(&window);
        control->setGeometry(place);
        control->show();
        return control;
    }

    static void Settle()
    {
        // Repeated because one event may post the next, as a resize does with a layout request.
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::processEvents();
        }
    }
};

TEST_F(DesignKitTest, TokenControlsDrawTheirTokensInEachThemeAndGrayTakesTheLightValues)
{
    struct Case {
        const char* Theme;
        // Kept apart from the program's theme because the tokens have no Gray values of their own:
        // under Gray, the Light ones are expected.
        const char* TokenTheme;
    };
    for (const Case c : {Case {"Light", "Light"}, Case {"Dark", "Dark"}, Case {"Gray", "Light"}}) {
        SCOPED_TRACE(c.Theme);
        Theme(c.Theme);
        EXPECT_EQ(DesignKit::Theme(context), c.TokenTheme);
        auto* box = Place(new DesignKit::TokenBox(context, "ErrorBack", std::string("ErrorLine"), 4), {0, 0, 60, 30});
        auto* plain = Place(new DesignKit::TokenBox(context, "Panel", std::nullopt, 0), {70, 0, 20, 20});
        auto* text = Place(new DesignKit::TokenText(context, "TextMuted", "Образец", 13), {0, 40, 100, 20});
        auto* icon = Place(new DesignKit::TokenIcon(context, "check", "OkIcon", 20), {0, 70, 20, 20});
        auto* dot = Place(new DesignKit::Dot(context, "WarnIcon"), {30, 70, 8, 8});
        auto* grey = Place(new DesignKit::Dot(context, "Grey"), {40, 70, 8, 8});

        const QImage boxPicture = Grab(*box);
        // The middle of the 60 by 30 box shows the fill. The next two points lie halfway along the
        // left and top edges, clear of the corners rounded by 4, where the line colour would be
        // blended.
        EXPECT_EQ(boxPicture.pixelColor(30, 15), TokenIn("ErrorBack", c.TokenTheme));
        EXPECT_EQ(boxPicture.pixelColor(0, 15), TokenIn("ErrorLine", c.TokenTheme));
        EXPECT_EQ(boxPicture.pixelColor(30, 0), TokenIn("ErrorLine", c.TokenTheme));
        // Without a line token the fill reaches the edge.
        EXPECT_EQ(Grab(*plain).pixelColor(0, 0), TokenIn("Panel", c.TokenTheme));
        // The palette shows what the text was told, and the grab after it shows that the colour is
        // really drawn.
        EXPECT_EQ(text->palette().color(QPalette::WindowText), TokenIn("TextMuted", c.TokenTheme));
        EXPECT_TRUE(Shows(Grab(*text), TokenIn("TextMuted", c.TokenTheme)));
        EXPECT_TRUE(Shows(Grab(*icon), TokenIn("OkIcon", c.TokenTheme)));
        EXPECT_EQ(Grab(*dot).pixelColor(4, 4), TokenIn("WarnIcon", c.TokenTheme));
        // Grey is compared with one literal colour in all three cases, so it does not change with
        // the theme.
        EXPECT_EQ(Grab(*grey).pixelColor(4, 4), QColor("#8E8E93"));
        // The dot is round: its corner is left to what lies below.
        EXPECT_EQ(Grab(*dot).pixelColor(0, 0), ButtonTestSupport::Backdrop);
        // Removed here because the next theme puts its own controls at the same places in the same
        // window.
        for (QWidget* control : std::initializer_list<QWidget*> {box, plain, text, icon, dot, grey}) {
            delete control;
        }
    }
}

TEST_F(DesignKitTest, ATokenControlFollowsTheThemeOnlyWhileAttachedAndCatchesUpWhenItComesBack)
{
    Theme("Light");
    auto* box = Place(new DesignKit::TokenBox(context, "Fill", std::nullopt, 0), {0, 0, 20, 20});
    auto* text = Place(new DesignKit::TokenText(context, "Text", "Текст", 12), {0, 30, 80, 20});
    // Counted with both controls already shown, so it includes their two subscriptions. The later
    // checks are relative to it, whatever else in the program listens.
    const std::size_t subscribed = styles.ContextChanged.Count();

    Theme("Dark");
    EXPECT_EQ(box->Fill(), TokenIn("Fill", "Dark"));
    EXPECT_EQ(Grab(*box).pixelColor(10, 10), TokenIn("Fill", "Dark"));
    EXPECT_EQ(text->palette().color(QPalette::WindowText), TokenIn("Text", "Dark"));

    box->hide();
    text->hide();
    // Hiding takes each control off the theme event, two in total. The switch that follows
    // therefore does not reach them, and they keep their Dark colours.
    EXPECT_EQ(styles.ContextChanged.Count(), subscribed - 2);
    Theme("Light");
    EXPECT_EQ(box->Fill(), TokenIn("Fill", "Dark"));
    EXPECT_EQ(text->palette().color(QPalette::WindowText), TokenIn("Text", "Dark"));

    // Showing subscribes again and also reads the theme anew. Without that second step the
    // controls would stay Dark, because the switch to Light happened while they were not
    // listening.
    box->show();
    text->show();
    EXPECT_EQ(styles.ContextChanged.Count(), subscribed);
    EXPECT_EQ(box->Fill(), TokenIn("Fill", "Light"));
    EXPECT_EQ(text->palette().color(QPalette::WindowText), TokenIn("Text", "Light"));

    delete box;
    delete text;
    // Both were subscribed again when deleted, so destruction must unsubscribe too, or the event
    // would later call into dead controls.
    EXPECT_EQ(styles.ContextChanged.Count(), subscribed - 2);
}

TEST_F(DesignKitTest, AThemeSwitchRedrawsIconsDotsAndTheBlocksBuiltFromThem)
{
    Theme("Light");
    auto* icon = Place(new DesignKit::TokenIcon(context, "check", "OkIcon", 24), {0, 0, 24, 24});
    auto* frame = Place(DesignKit::ListFrame(context, new QWidget), {30, 0, 60, 40});
    auto* banner = Place(new DesignKit::Banner(context, true, "Файл не найден"), {0, 50, 300, 60});
    Theme("Dark");
    EXPECT_TRUE(Shows(Grab(*icon), TokenIn("OkIcon", "Dark")));
    // The old colour has to be gone as well, which an icon drawn over its former picture would
    // fail.
    EXPECT_FALSE(Shows(Grab(*icon), TokenIn("OkIcon", "Light")));
    EXPECT_EQ(frame->Fill(), TokenIn("Panel", "Dark"));
    EXPECT_EQ(frame->Border(), TokenIn("FieldLine", "Dark"));
    EXPECT_EQ(banner->Fill(), TokenIn("ErrorBack", "Dark"));
    // The text inside the banner is checked too, since the switch must reach the parts and not
    // just the outer box.
    EXPECT_EQ(banner->TextPart().palette().color(QPalette::WindowText), TokenIn("Text", "Dark"));
}

TEST_F(DesignKitTest, ProgressIsHeldToTheBarAndNotANumberIsEmpty)
{
    Theme("Light");
    QWidget* bar = Place(DesignKit::ProgressBar(context), {0, 0, 200, 6});
    EXPECT_EQ(bar->height(), 6);
    EXPECT_DOUBLE_EQ(DesignKit::Progress(bar), 0);
    struct Case {
        double Fraction;
        double Shown;
        // Where the fill should stop on a bar 200 wide: 0.25 gives 50 and 1 gives 200.
        int FillEnd;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Values beyond the bar are held to its ends, 1.5 to 1 and -0.5 to 0. Infinity does not count
    // as large: like NaN it gives an empty bar.
    for (const Case c : {Case {0.25, 0.25, 50}, Case {1.5, 1, 200}, Case {-0.5, 0, 0}, Case {nan, 0, 0},
             Case {inf, 0, 0}, Case {1, 1, 200}}) {
        SCOPED_TRACE(c.Fraction);
        DesignKit::SetProgress(bar, c.Fraction);
        Settle();
        EXPECT_DOUBLE_EQ(DesignKit::Progress(bar), c.Shown);
        const QImage picture = Grab(*bar);
        // Away from the rounded ends, the fill runs to its share and the track shows after it.
        if (c.FillEnd > 6) {
            EXPECT_EQ(picture.pixelColor(c.FillEnd - 4, 3), TokenIn("Fill", "Light"));
        }
        if (c.FillEnd < 194) {
            EXPECT_EQ(picture.pixelColor(c.FillEnd + 4, 3), TokenIn("Line", "Light"));
        }
    }
    // A widget that ProgressBar did not make is refused with an exception instead of being
    // ignored.
    QWidget other;
    EXPECT_THROW(DesignKit::SetProgress(&other, 0.5), std::invalid_argument);
}

TEST_F(DesignKitTest, AFieldNoteShowsItsKindAndHidesWithoutText)
{
    Theme("Light");
    auto* note = new DesignKit::FieldNote(context);
    note->setParent(&window);
    // isHidden reports the note's own state, while isVisible would also depend on the window
    // around it.
    EXPECT_TRUE(note->isHidden());
    EXPECT_EQ(note->IconPart().Icon(), "validation-error");

    struct Case {
        // A pointer to the member function, so one body of checks runs for Error, Warning and Ok.
        // The same note is reused, which also shows that each kind replaces the icon and colours
        // of the one before.
        void (DesignKit::FieldNote::*Show)(const std::optional<QString>&);
        const char* Icon;
        const char* IconToken;
        const char* TextToken;
    };
    for (const Case c : {Case {&DesignKit::FieldNote::Error, "validation-error", "ErrorIcon", "ErrorText"},
             Case {&DesignKit::FieldNote::Warning, "validation-warning", "WarnIcon", "WarnText"},
             Case {&DesignKit::FieldNote::Ok, "check", "OkIcon", "OkText"}}) {
        SCOPED_TRACE(c.Icon);
        (note->*c.Show)(QString("Введите число"));
        EXPECT_FALSE(note->isHidden());
        EXPECT_EQ(note->TextPart().Text(), "Введите число");
        EXPECT_EQ(note->IconPart().Icon(), c.Icon);
        EXPECT_EQ(note->IconPart().Token(), c.IconToken);
        EXPECT_EQ(note->TextPart().palette().color(QPalette::WindowText), TokenIn(c.TextToken, "Light"));
    }
    // No value and a null string have to act alike. A real error is shown first each time, so that
    // there is something to hide and a text to clear.
    for (const std::optional<QString>& none : {std::optional<QString>(), std::optional<QString>(QString())}) {
        note->Error(QString("Ошибка"));
        note->Error(none);
        EXPECT_TRUE(note->isHidden());
        EXPECT_TRUE(note->TextPart().Text().isEmpty());
    }
}

TEST_F(DesignKitTest, ABannerIsShownOnlyWithTextInTheColoursOfItsKind)
{
    DesignKit::Banner empty(context, true, QString());
    // An empty text hides the banner explicitly, so it would stay hidden even when its parent is
    // shown.
    EXPECT_TRUE(empty.isHidden());

    auto* retry = context.Button("kit.banner.retry", "Повторить", [] {});
    DesignKit::Banner warning(context, false, "Принтер не отвечает", retry);
    EXPECT_FALSE(warning.isVisible()) << "never a window of its own before it has a parent";
    QWidget host;
    // This one gets a parent and is not shown by itself. It appears with the host because a banner
    // with text does not hide itself.
    auto* placed = new DesignKit::Banner(context, false, "Принтер не отвечает");
    (new QVBoxLayout(&host))->addWidget(placed);
    host.show();
    EXPECT_TRUE(placed->isVisible()) << "shown with its parent";
    EXPECT_EQ(warning.FillToken(), "WarnBack");
    EXPECT_EQ(warning.LineToken(), "WarnLine");
    EXPECT_EQ(warning.IconPart().Icon(), "validation-warning");
    EXPECT_EQ(warning.IconPart().Token(), "WarnIcon");
    // The button passed in is moved into the banner, one level down inside an inner widget, and so
    // is destroyed with it.
    EXPECT_EQ(retry->parentWidget()->parentWidget(), &warning);

    DesignKit::Banner error(context, true, "Файл повреждён");
    EXPECT_EQ(error.FillToken(), "ErrorBack");
    EXPECT_EQ(error.LineToken(), "ErrorLine");
    EXPECT_EQ(error.IconPart().Token(), "ErrorIcon");
    EXPECT_EQ(error.Padding(), QMargins(12, 10, 12, 10));
}

TEST_F(DesignKitTest, ADividerIsOnePixelAcrossAndARowLineKeepsClearOfItsSides)
{
    Theme("Light");
    auto* column = new QWidget;
    auto* stack = new QVBoxLayout(column);
    // No margins, so the divider can span the column's whole 100 pixels.
    stack->setContentsMargins(0, 0, 0, 0);
    DesignKit::TokenBox* across = DesignKit::Divider(context, false);
    stack->addWidget(across);
    auto* row = new QHBoxLayout;
    DesignKit::TokenBox* upright = DesignKit::Divider(context, true);
    row->addWidget(upright);
    row->addStretch();
    // The stretch gives this row the height the two lines leave over, which the upright divider
    // has to fill while staying one pixel wide.
    stack->addLayout(row, 1);
    // Leaves 16 pixels clear on the left and 8 on the right. So x = 10 and the point 4 from the
    // right edge show the backdrop, and x = 50 shows the line.
    DesignKit::TokenBox* rowLine = DesignKit::RowLine(context, 16, 8);
    stack->addWidget(rowLine);
    Place(column, {0, 0, 100, 60});
    Settle();

    EXPECT_EQ(across->height(), 1);
    EXPECT_EQ(across->width(), 100);
    EXPECT_EQ(upright->width(), 1);
    EXPECT_GT(upright->height(), 20);
    const QImage picture = Grab(*rowLine);
    EXPECT_EQ(picture.pixelColor(10, 0), ButtonTestSupport::Backdrop);
    EXPECT_EQ(picture.pixelColor(50, 0), TokenIn("Line", "Light"));
    EXPECT_EQ(picture.pixelColor(rowLine->width() - 4, 0), ButtonTestSupport::Backdrop);
}

}
