// The colour popup offscreen, driven by real mouse and key events: its parts, the code field, the
// change callback, the wheel and the sliders, "Готово" and the ways to give nothing, the saved
// colours, and where it opens.
#include "ColorPopupFixture.h"

#include "authoring/ColorPopupPlacement.h"
#include "core/services/TamselError.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QScreen>

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

namespace ColorPopupTests {

using ColorPopupTest = ColorPopupFixture;
using Tamsel::ColorPopup;
namespace Placement = Tamsel::ColorPopupPlacement;

// Turns byte channels into the fractions the popup works with: 128 becomes 128 / 255, about 0.502,
// and the default alpha of 255 becomes exactly 1, an opaque colour.
ColorFractions Bytes(int red, int green, int blue, int alpha = 255)
{
    return {red / 255.0, green / 255.0, blue / 255.0, alpha / 255.0};
}

TEST_F(ColorPopupTest, OpensWithItsPartsShowingTheStartingColour)
{
    EditTask task;
    // Brightness is the largest channel, here 0.5 for "50 %", and transparency is the alpha turned
    // round: 1 - 0.75 gives "25 %".
    Tamsel::DialogWindow* dialog = OpenPopup(task, ColourValue(0.5, 0.25, 0, 0.75));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Цвет заливки"));
    EXPECT_EQ(dialog->width(), 460);
    const std::pair<const char*, const char*> texts[] = {
        {"author-color.presets.ziver", "Готовые цвета"},
        {"author-color.mine.ziver", "Мои цвета"},
        {"author-color.current.ziver", "Выбранный цвет"},
        {"author-color.brightness.ziver", "Яркость"},
        {"author-color.brightness.value", "50 %"},
        {"author-color.transparency.ziver", "Прозрачность"},
        {"author-color.transparency.value", "25 %"},
        {"author-color.hex.hint", "Например: #2E7AF2"},
    };
    for (const auto& [id, text] : texts) {
        EXPECT_EQ(Text(*dialog, id), QString::fromUtf8(text)) << id;
    }
    const std::pair<const char*, const char*> buttons[] = {
        {"author-color.code", "Код цвета"},
        {"author-color.mine.add", "Сохранить цвет"},
        {"author-color.cancel", "Отмена"},
        {"author-color.apply", "Готово"},
    };
    for (const auto& [id, caption] : buttons) {
        ASSERT_NE(Button(*dialog, id), nullptr) << id;
        EXPECT_EQ(Button(*dialog, id)->Ziver(), QString::fromUtf8(caption)) << id;
    }
    EXPECT_EQ(Button(*dialog, "author-color.code")->Icon(), "chevron-right");
    EXPECT_EQ(Button(*dialog, "author-color.code")->height(), 28);
    EXPECT_EQ(Button(*dialog, "author-color.mine.add")->Icon(), "add");
    EXPECT_EQ(Button(*dialog, "author-color.mine.add")->toolTip(), QStringLiteral("Сохранить текущий цвет в «Мои цвета»"));
    EXPECT_TRUE(Done(*dialog).Primary);
    EXPECT_TRUE(Done(*dialog).isEnabled());
    EXPECT_FALSE(Element(*dialog, "author-color.hex.hint")->isVisibleTo(dialog));
    EXPECT_FALSE(Code(*dialog).isVisibleTo(dialog));
    // Each channel is rounded to a byte: 0.5 * 255 = 127.5 gives 80, 63.75 gives 40 and 191.25
    // gives BF. The alpha pair is written because the colour is not opaque.
    EXPECT_EQ(Code(*dialog).text(), QStringLiteral("#804000BF"));
    EXPECT_EQ(Code(*dialog).accessibleName(), QStringLiteral("Код цвета"));
    EXPECT_EQ(Error(*dialog), QString());

    EXPECT_EQ(Wheel(*dialog).size(), QSize(170, 170));
    ExpectChannels(Wheel(*dialog).Value(), {0.5, 0.25, 0, 0.75});
    EXPECT_DOUBLE_EQ(Slider(*dialog, "author-color.brightness").Fraction(), 0.5);
    EXPECT_DOUBLE_EQ(Slider(*dialog, "author-color.transparency").Fraction(), 0.25);
    EXPECT_EQ(Slider(*dialog, "author-color.transparency").accessibleName(), QStringLiteral("Прозрачность"));
    Tamsel::ColorChip* chosen = Chip(*dialog, QStringLiteral("Выбранный цвет"));
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->size(), QSize(32, 22));
    ExpectChannels(chosen->Color(), {0.5, 0.25, 0, 0.75});
    for (const char* preset : {"Чёрный", "Белый", "Синий", "Фиолетовый"}) {
        EXPECT_NE(Chip(*dialog, QString::fromUtf8(preset)), nullptr) << preset;
    }

    ClickCentre(&Done(*dialog));
    const std::optional<Json> result = Result(task);
    ASSERT_TRUE(result.has_value());
    // The result must be the exact fractions. Reading them back from the code field would give 128
    // / 255 = 0.50196 for red, far outside the tolerance of 1e-9.
    ExpectColour(*result, {0.5, 0.25, 0, 0.75});
    EXPECT_TRUE(changes.empty()) << "the starting colour is no change";
}

TEST_F(ColorPopupTest, AStartingColourIsHeldToItsRangeAndOneLackingAChannelOpensNothing)
{
    EditTask task;
    // Red 1.5 and alpha 2 are cut to 1 and green -0.5 to 0, while blue 0.25 stays and rounds to
    // 40. The alpha is then 1, so the code has no fourth pair.
    Tamsel::DialogWindow* dialog = OpenPopup(task, ColourValue(1.5, -0.5, 0.25, 2));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Code(*dialog).text(), QStringLiteral("#FF0040"));
    EXPECT_EQ(Text(*dialog, "author-color.transparency.value"), QStringLiteral("0 %"));
    ClickCentre(&Done(*dialog));
    const std::optional<Json> held = Result(task);
    ASSERT_TRUE(held.has_value());
    ExpectColour(*held, {1, 0, 0.25, 1});

    Json lacking = ColourValue(0, 0, 0, 1);
    lacking.erase("a");
    // The failure travels in the returned task, so the call itself is not wrapped in a try block;
    // Capture waits for the task and hands over the exception it ended with.
    EditTask failing = ColorPopup::Edit(context, &editor, "Цвет", lacking, nullptr, {}, Store());
    std::optional<Json> answer;
    std::exception_ptr failure;
    QCoro::waitFor(DialogTestSupport::Capture(failing, answer, failure));
    // This has to stop the test when there is no exception, because rethrowing an empty exception
    // pointer is undefined behaviour.
    ASSERT_TRUE(failure);
    try {
        std::rethrow_exception(failure);
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "INVALID_NUMBER");
        EXPECT_EQ(error.Field(), "a");
    }
    EXPECT_EQ(Open(ColorPopup::WindowId), nullptr);
}

TEST_F(ColorPopupTest, TheCodeFieldAppliesAValidCodeAndHoldsBackDoneForAnInvalidOne)
{
    EditTask task;
    Tamsel::DialogWindow* dialog = OpenPopup(task, ColourValue(0.5, 0.25, 0, 1));
    ASSERT_NE(dialog, nullptr);
    ClickCentre(Button(*dialog, "author-color.code"));
    EXPECT_TRUE(Element(*dialog, "author-color.hex.hint")->isVisible());
    EXPECT_TRUE(Code(*dialog).isVisible());
    EXPECT_EQ(Button(*dialog, "author-color.code")->Icon(), "chevron-down");

    // Three digits are not taken as a short form of six. The keys arrive one by one, so the field
    // passes through "#", "#2" and "#2E" as well, and none of these may reach the callback.
    TypeCode(*dialog, "#2E7");
    EXPECT_EQ(Error(*dialog), QString::fromUtf8(ColorPopup::CodeError));
    EXPECT_FALSE(Done(*dialog).isEnabled());
    EXPECT_TRUE(changes.empty());
    ExpectChannels(Chosen(*dialog), {0.5, 0.25, 0, 1});
    ClickCentre(&Done(*dialog));
    EXPECT_FALSE(task.isReady()) << "a disabled Готово closes nothing";

    // The leading # may be left out and lower case is accepted. The first five digits are each
    // refused as incomplete, so the whole entry yields a single change.
    TypeCode(*dialog, "2e7af2");
    EXPECT_EQ(Error(*dialog), QString());
    EXPECT_TRUE(Done(*dialog).isEnabled());
    ASSERT_EQ(changes.size(), 1U) << "only the complete code is a colour";
    ExpectColour(changes.back(), Bytes(0x2E, 0x7A, 0xF2));
    ExpectChannels(Chosen(*dialog), Bytes(0x2E, 0x7A, 0xF2));
    EXPECT_EQ(Code(*dialog).text(), QStringLiteral("2e7af2")) << "the field keeps what was typed";
    // Blue is the largest channel: 0xF2 is 242, and 242 / 255 = 0.949 rounds to 95 %.
    EXPECT_EQ(Text(*dialog, "author-color.brightness.value"), QStringLiteral("95 %"));

    // On its way to eight digits the text passes through "#2E7AF2", a valid code in itself, then
    // through a refused seven-digit one. Only the last reported change is therefore examined.
    TypeCode(*dialog, "#2E7AF280");
    ExpectColour(changes.back(), Bytes(0x2E, 0x7A, 0xF2, 0x80));
    EXPECT_NEAR(Slider(*dialog, "author-color.transparency").Fraction(), 1 - 128 / 255.0, 1e-4);
    EXPECT_EQ(Text(*dialog, "author-color.transparency.value"), QStringLiteral("50 %"));

    // Another control's colour ends the refusal and is written into the field.
    TypeCode(*dialog, "#2E7AG2");
    // The length is right here, but G is no hex digit, so a code of seven characters is refused as
    // well.
    EXPECT_FALSE(Done(*dialog).isEnabled());
    ClickCentre(Chip(*dialog, QStringLiteral("Красный")));
    EXPECT_EQ(Error(*dialog), QString());
    EXPECT_TRUE(Done(*dialog).isEnabled());
    // The field is rewritten because the colour came from a chip. A colour typed into the field
    // leaves the typed text alone, as the "2e7af2" entry above shows.
    EXPECT_EQ(Code(*dialog).text(), QStringLiteral("#E53935"));

    ClickCentre(&Done(*dialog));
    const std::optional<Json> result = Result(task);
    ASSERT_TRUE(result.has_value());
    ExpectColour(*result, Bytes(0xE5, 0x39, 0x35));
}

TEST_F(ColorPopupTest, EachChangeOfAPresetOrASliderReachesTheCallbackOnce)
{
    EditTask task;
    Tamsel::DialogWindow* dialog = OpenPopup(task, ColourValue(0.5, 0.25, 0, 1));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(changes.empty());
    // The preset's blue with its largest channel raised to 1: every channel is divided by 242 /
    // 255, so red becomes 46 / 242. As bytes that is 48.5, 128.5 and 255, hence the code #3081FF.
    const ColorFractions brightBlue {46 / 242.0, 122 / 242.0, 1, 1};
    // The steps build on each other and their order matters: each one starts from the colour the
    // step before it left. In the last, one key press takes transparency from 1 to 0.99, so alpha
    // is 0.01, or 2.55 as a byte, written as 03.
    const struct {
        const char* step;
        std::function<void(QWidget&)> act;
        ColorFractions colour;
        const char* code;
        const char* brightness;
        const char* transparency;
    } steps[] = {
        {"preset Синий", [](QWidget& popup) { ClickCentre(Chip(popup, QStringLiteral("Синий"))); },
            Bytes(0x2E, 0x7A, 0xF2), "#2E7AF2", "95 %", "0 %"},
        {"brightness to its end",
            [](QWidget& popup) { PressKey(Slider(popup, "author-color.brightness"), Qt::Key_End); }, brightBlue,
            "#3081FF", "100 %", "0 %"},
        {"brightness to none",
            [](QWidget& popup) { PressKey(Slider(popup, "author-color.brightness"), Qt::Key_Home); }, {0, 0, 0, 1},
            "#000000", "0 %", "0 %"},
        // The wheel kept the hue and saturation through black.
        {"brightness back to its end",
            [](QWidget& popup) { PressKey(Slider(popup, "author-color.brightness"), Qt::Key_End); }, brightBlue,
            "#3081FF", "100 %", "0 %"},
        {"transparency to its end",
            [](QWidget& popup) { PressKey(Slider(popup, "author-color.transparency"), Qt::Key_End); },
            {46 / 242.0, 122 / 242.0, 1, 0}, "#3081FF00", "100 %", "100 %"},
        {"transparency down a step",
            [](QWidget& popup) { PressKey(Slider(popup, "author-color.transparency"), Qt::Key_Left); },
            {46 / 242.0, 122 / 242.0, 1, 0.01}, "#3081FF03", "100 %", "99 %"},
    };
    std::size_t count = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.act(*dialog);
        // The count goes up by one per step, so a step that reports twice, for instance once from
        // the slider and again from the wheel it updates, fails here, as does a step that reports
        // nothing.
        ASSERT_EQ(changes.size(), ++count);
        ExpectColour(changes.back(), step.colour, 1e-6);
        ExpectChannels(Chosen(*dialog), step.colour, 1e-6);
        EXPECT_EQ(Code(*dialog).text(), QString::fromUtf8(step.code));
        EXPECT_EQ(Text(*dialog, "author-color.brightness.value"), QString::fromUtf8(step.brightness));
        EXPECT_EQ(Text(*dialog, "author-color.transparency.value"), QString::fromUtf8(step.transparency));
    }
    EXPECT_NEAR(Wheel(*dialog).Alpha(), 0.01, 1e-9);
    ClickCentre(&Done(*dialog));
    const std::optional<Json> result = Result(task);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, changes.back()) << "Готово gives the colour last reported";
    // Pressing Готово hands over the result through the task and must not call the change callback
    // once more.
    EXPECT_EQ(changes.size(), count);
}

TEST_F(ColorPopupTest, ADragOnTheWheelIsReportedButCancellingOrClosingGivesNothing)
{
    // Escape is sent to the wheel, not to the window, so this way also shows that the focused
    // wheel lets the key through to close the popup.
    const std::pair<const char*, std::function<void(QWidget&)>> ways[] = {
        {"Отмена", [](QWidget& popup) { ClickCentre(Button(popup, "author-color.cancel")); }},
        {"Escape", [](QWidget& popup) { PressKey(Wheel(popup), Qt::Key_Escape); }},
        {"close button", [](QWidget& popup) { CloseButton(popup); }},
    };
    for (const auto& [how, close] : ways) {
        SCOPED_TRACE(how);
        // The list belongs to the fixture and outlives each popup, so changes from the previous
        // way of closing would otherwise be counted in this round.
        changes.clear();
        EditTask task;
        Tamsel::DialogWindow* dialog = OpenPopup(task, ColourValue(1, 0, 0, 1));
        ASSERT_NE(dialog, nullptr);
        Tamsel::ProductColorWheel& wheel = Wheel(*dialog);
        const QPoint centre = wheel.Circle().center().toPoint();
        QTest::mousePress(&wheel, Qt::LeftButton, {}, centre + QPoint(60, 0));
        QTest::mouseMove(&wheel, centre + QPoint(30, -40));
        // The release happens away from the last move and must be picked up itself. The move to
        // (30, -40) lies at about 53 degrees, a hue near 0.15, while the release straight up gives
        // the 0.25 expected below.
        QTest::mouseRelease(&wheel, Qt::LeftButton, {}, centre + QPoint(0, -60));
        Settle();
        ASSERT_GE(changes.size(), 3U) << "the press, the move and the release";
        ExpectColour(changes.back(), wheel.Value());
        // Straight up is a quarter turn: yellowish green at the wheel's full brightness.
        EXPECT_NEAR(wheel.Hue(), 0.25, 0.01);
        ExpectChannels(Chosen(*dialog), wheel.Value());
        close(*dialog);
        // The drag has already reported its colours through the callback, yet the task still ends
        // empty: a caller that applied them has to tell this answer from a confirmed colour.
        EXPECT_EQ(Result(task), std::nullopt);
        Settle();
    }
}

TEST_F(ColorPopupTest, APressOnANearlyBlackWheelPicksAtFullBrightnessKeepingTheOpacity)
{
    // A black wheel has no brightness to pick with, so a press would stay black if the old value
    // were kept. The first two rows jump to 1; grey 0.1 is bright enough to be kept as it is.
    const struct {
        const char* start;
        Json colour;
        double brightness;
    } cases[] = {
        {"black", ColourValue(0, 0, 0, 0.5), 1},
        {"just below the threshold", ColourValue(0.019, 0.019, 0.019, 0.5), 1},
        {"dark grey", ColourValue(0.1, 0.1, 0.1, 0.5), 0.1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.start);
        changes.clear();
        EditTask task;
        Tamsel::DialogWindow* dialog = OpenPopup(task, row.colour);
        ASSERT_NE(dialog, nullptr);
        Tamsel::ProductColorWheel& wheel = Wheel(*dialog);
        // At the rim to the right: red.
        QTest::mouseClick(&wheel, Qt::LeftButton, {}, wheel.Circle().center().toPoint() + QPoint(78, 0));
        Settle();
        ASSERT_FALSE(changes.empty());
        const Json& picked = changes.back();
        EXPECT_NEAR(picked["r"].get<double>(), row.brightness, 1e-9);
        // At hue red, green and blue equal brightness times the missing saturation. The press is
        // close to the rim but not necessarily on it, so a small remainder is allowed: up to 0.005
        // for the dark grey row.
        EXPECT_LT(picked["g"].get<double>(), 0.05 * row.brightness);
        EXPECT_LT(picked["b"].get<double>(), 0.05 * row.brightness);
        EXPECT_DOUBLE_EQ(picked["a"].get<double>(), 0.5);
        EXPECT_DOUBLE_EQ(Slider(*dialog, "author-color.brightness").Fraction(), row.brightness);
        ClickCentre(Button(*dialog, "author-color.cancel"));
        EXPECT_EQ(Result(task), std::nullopt);
        Settle();
    }
}

TEST_F(ColorPopupTest, TheCurrentColourIsSavedOnceAndASavedChipPicksIt)
{
    EditTask task;
    Tamsel::DialogWindow* dialog = OpenPopup(task, ColourValue(0x2E / 255.0, 0x7A / 255.0, 0xF2 / 255.0, 1));
    ASSERT_NE(dialog, nullptr);
    Tamsel::UButton* save = Button(*dialog, "author-color.mine.add");
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(Mine(*dialog).Chips().empty());

    ClickCentre(save);
    // The store and the grid are checked separately: the click must add the colour to the store,
    // and the grid must follow with a chip of its own.
    ASSERT_EQ(Store().Colors().size(), 1U);
    ASSERT_EQ(Mine(*dialog).Chips().size(), 1U);
    Tamsel::ColorChip* chip = Mine(*dialog).Chips().front();
    EXPECT_EQ(chip->accessibleName(), QStringLiteral("#2E7AF2"));
    EXPECT_EQ(chip->toolTip(), QStringLiteral("#2E7AF2 · правый щелчок удалит"));
    EXPECT_EQ(chip->height(), 26);
    EXPECT_FALSE(save->isEnabled()) << "the colour is saved already";
    EXPECT_TRUE(changes.empty()) << "saving changes no colour";

    // Red is not in the store, so saving becomes possible again. It also moves the chosen colour
    // away from the saved one, without which the next click would have nothing to change.
    ClickCentre(Chip(*dialog, QStringLiteral("Красный")));
    EXPECT_TRUE(save->isEnabled());
    ClickCentre(Mine(*dialog).Chips().front());
    ExpectColour(changes.back(), Bytes(0x2E, 0x7A, 0xF2));
    ExpectChannels(Chosen(*dialog), Bytes(0x2E, 0x7A, 0xF2));
    EXPECT_FALSE(save->isEnabled());

    // The open popup holds exactly one subscription to the store. The store outlives the popup, so
    // a subscription left behind would be called for a window that is gone.
    EXPECT_EQ(Store().Changed.Count(), 1U);
    ClickCentre(&Done(*dialog));
    ASSERT_TRUE(Result(task).has_value());
    EXPECT_EQ(Store().Changed.Count(), 0U) << "a closed popup no longer follows the store";
}

TEST_F(ColorPopupTest, TwentySavedColoursDisableSavingAndRemovingOneEnablesItAgain)
{
    // The twenty greys run from 0 to 190 in steps of 10 and are all different, so each takes a
    // place of its own and the store is filled to its limit.
    for (int i = 0; i < 20; ++i) {
        Store().Add(Bytes(i * 10, i * 10, i * 10));
    }
    EditTask task;
    // Red is not among the saved greys, so saving is disabled by the full store and not because
    // the colour is there already.
    Tamsel::DialogWindow* dialog = OpenPopup(task, ColourValue(1, 0, 0, 1));
    ASSERT_NE(dialog, nullptr);
    Tamsel::UButton* save = Button(*dialog, "author-color.mine.add");
    ASSERT_EQ(Mine(*dialog).Chips().size(), 20U);
    EXPECT_FALSE(save->isEnabled());
    // Ten to a row: the eleventh starts the second row under the first.
    const std::vector<Tamsel::ColorChip*>& chips = Mine(*dialog).Chips();
    EXPECT_EQ(chips[10]->x(), chips[0]->x());
    // The second row lies one chip height of 26 and a gap of 6 lower, 32 in all.
    EXPECT_EQ(chips[10]->y(), chips[0]->y() + 26 + 6);

    // Indexes start at zero, so index 5 holds the colour made with i = 5: grey 50, the one looked
    // up in the store after the click.
    Tamsel::ColorChip* fifth = chips[5];
    QTest::mouseClick(fifth, Qt::RightButton, {}, fifth->rect().center());
    Settle();
    EXPECT_EQ(Store().Colors().size(), 19U);
    EXPECT_FALSE(Store().Contains(Bytes(50, 50, 50)));
    EXPECT_EQ(Mine(*dialog).Chips().size(), 19U);
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(changes.empty()) << "a right press picks nothing";

    for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
        SCOPED_TRACE(key);
        const std::size_t before = Store().Colors().size();
        // The colour is copied before the key press, since the store's first entry is the one
        // about to disappear. Chips() is asked anew in each round for the same reason.
        const ColorFractions first = Store().Colors().front();
        PressKey(*Mine(*dialog).Chips().front(), key);
        EXPECT_EQ(Store().Colors().size(), before - 1);
        EXPECT_FALSE(Store().Contains(first));
        EXPECT_EQ(Mine(*dialog).Chips().size(), before - 1);
    }
    // The right click and the two keys have brought the store from 20 colours down to 17, so there
    // is room for red.
    ClickCentre(save);
    EXPECT_TRUE(Store().Contains({1, 0, 0, 1}));
    ClickCentre(Button(*dialog, "author-color.cancel"));
    EXPECT_EQ(Result(task), std::nullopt);
}

TEST_F(ColorPopupTest, AStoreThatDidNotReadShowsItsProblemAndSavesNothing)
{
    // The file must be written before the first call of Store(), which is when the store is made
    // and reads it. The channel value 2 lies outside 0 to 1 and makes the whole file count as
    // unreadable.
    const std::string file = folder.Write("my-colors.json", "{\"version\": 1, \"colors\": [[2, 0, 0, 1]]}");
    ASSERT_TRUE(Store().LoadProblem());
    EditTask task;
    Tamsel::DialogWindow* dialog = OpenPopup(task, ColourValue(1, 0, 0, 1));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Error(*dialog), QString::fromUtf8(Tamsel::MyColorStore::LoadProblemText));
    Tamsel::UButton* save = Button(*dialog, "author-color.mine.add");
    EXPECT_FALSE(save->isEnabled());
    ClickCentre(Chip(*dialog, QStringLiteral("Синий")));
    EXPECT_EQ(Error(*dialog), QString()) << "a change empties the error line";
    // The emptied error line does not mean the store has recovered: saving stays disabled for as
    // long as this store has its load problem.
    EXPECT_FALSE(save->isEnabled());
    ClickCentre(save);
    // The text on disk must be unchanged to the last character, so a file that could not be read
    // is not overwritten by an empty or new list.
    EXPECT_EQ(TempFolder::Read(file), "{\"version\": 1, \"colors\": [[2, 0, 0, 1]]}");
    ClickCentre(Button(*dialog, "author-color.cancel"));
    EXPECT_EQ(Result(task), std::nullopt);
}

TEST(ColorPopupPlacementTest, ThePopupGoesBesideItsAnchorInsideTheWorkingArea)
{
    const QSize popup(460, 420);
    const QRect screen(0, 0, 1920, 1040);
    // The popup stands 12 from the anchor: 1500 - 460 - 12 = 1028 on the left, or 300 + 120 + 12 =
    // 432 on the right when the left would leave the area. It is then held inside: a top of 1000 -
    // 40 = 960 becomes 1040 - 420 = 620. For the too small area that sum is negative, and the top
    // left corner wins.
    const struct {
        const char* where;
        QRect anchor;
        QRect area;
        QPoint expected;
    } cases[] = {
        {"left of the anchor, 40 above it", {1500, 300, 120, 28}, screen, {1028, 260}},
        {"right of it when the left has no room", {300, 300, 120, 28}, screen, {432, 260}},
        {"held below the area's top", {1700, 20, 100, 28}, screen, {1228, 0}},
        {"held above the area's bottom", {1500, 1000, 120, 28}, screen, {1028, 620}},
        {"held left of the area's right", {200, 300, 1500, 28}, screen, {1460, 260}},
        {"a second screen's area", {1950, 500, 100, 28}, {1920, 0, 1280, 1000}, {2062, 460}},
        {"an area smaller than the popup keeps its top left corner", {100, 100, 50, 20}, {0, 0, 400, 300}, {0, 0}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.where);
        EXPECT_EQ(Placement::Beside(row.anchor, popup, row.area), row.expected);
    }
}

TEST(ColorPopupPlacementTest, AWindowBelowTheWorkingAreaIsPulledUpNoFurtherThanItsTop)
{
    const QRect area(0, 40, 1920, 1000);
    // The area ends at 40 + 1000 = 1040. A top of 620 with height 420 just fits, while 700 would
    // end at 1120 and is pulled up to 620. A height of 1200 would need a top of -160, so the
    // area's own top, 40, is used.
    const struct {
        const char* where;
        int top;
        int height;
        int expected;
    } cases[] = {
        {"inside", 100, 420, 100},
        {"ending at the bottom", 620, 420, 620},
        {"past the bottom", 700, 420, 620},
        {"taller than the area", 300, 1200, 40},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.where);
        EXPECT_EQ(Placement::KeptTop(row.top, row.height, area), row.expected);
    }
}

TEST_F(ColorPopupTest, OpensBesideItsAnchorAndStaysOnTheScreenWhenTheCodeOpens)
{
    const QRect area = editor.screen()->availableGeometry();
    // The editor is the anchor's parent and deletes it, so the test does not.
    auto* anchor = new QWidget(&editor);
    anchor->show();
    const struct {
        const char* where;
        QPoint at;
    } anchors[] = {
        {"right of the middle", {area.width() - 140, 200}},
        {"near the left edge and the bottom", {10, area.height() - 30}},
    };
    for (const auto& row : anchors) {
        SCOPED_TRACE(row.where);
        // The wanted place is given on the screen, but a child's geometry is in its parent's
        // coordinates, hence the mapping. Sizes come from the real working area, so the rows hold
        // on any screen large enough for the popup.
        anchor->setGeometry(QRect(editor.mapFromGlobal(area.topLeft() + row.at), QSize(120, 28)));
        EditTask task;
        Tamsel::DialogWindow* dialog = OpenPopup(task, ColourValue(0, 0, 1, 1), anchor);
        ASSERT_NE(dialog, nullptr);
        const QRect anchorArea(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
        // The popup has no system frame, so its own size can stand for the frame's in the expected
        // place.
        EXPECT_EQ(dialog->frameGeometry().topLeft(), Placement::Beside(anchorArea, dialog->size(), area));
        EXPECT_TRUE(Tamsel::AdditionalWindows::Registered(*dialog).Positioned);

        const QRect placed = dialog->frameGeometry();
        ClickCentre(Button(*dialog, "author-color.code"));
        Settle();
        const QRect grown = dialog->frameGeometry();
        ASSERT_GT(grown.height(), placed.height());
        EXPECT_EQ(grown.x(), placed.x());
        // In the second row the popup already ends at the bottom of the area, so it rises by
        // exactly the height the code field adds. Where there is still room below, the smaller
        // value is the old top and the window stays put.
        EXPECT_EQ(grown.y(), std::min(placed.y(), area.y() + area.height() - grown.height()))
            << "moved up only as far as its bottom needs";
        ClickCentre(Button(*dialog, "author-color.cancel"));
        EXPECT_EQ(Result(task), std::nullopt);
        Settle();
    }
}

}
