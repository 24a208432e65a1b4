// The "Переменные" block: the texts it shows of a variable, a variable dropped onto the label as
// the drop rules decide it, and the block in the main window with real events (placeholder rows
// with today's values, a click opening a row, "+" adding a numbered counter, a placeholder dragged
// onto empty space).
#include "DataPanelFixture.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "appcore/fields/FieldMaking.h"
#include "appcore/output/FieldCounterStore.h"
#include "canvas/PaperCanvas.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "datapanel/variables/VariableBlock.h"
#include "datapanel/variables/VariableChanges.h"
#include "datapanel/variables/VariableDrop.h"
#include "datapanel/variables/VariableTexts.h"
#include "editor/DocumentSession.h"
#include "editor/StageEditor.h"
#include "support/Failures.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/rows/HoverRow.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>

namespace {

using Orvane::Core::ValueRules;
using Tamsel::FieldMaking;
using Tamsel::VariableTexts;

// A fixed moment instead of the clock, so date texts can be expected word for word: 9 March 2026,
// 12:00 local time. Noon keeps the calendar day well away from either midnight.
Orvane::Core::DocumentFields::Time VariablesNoon()
{
    return std::chrono::local_days(std::chrono::year(2026) / 3 / 9) + std::chrono::hours(12);
}

TEST(VariableTextsTest, FormatTitlesAndTheValuesShownForPlaceholdersAndTheLabelsCounters)
{
    // The last pair is a pattern without a title of its own: "dd/MM" comes back as it went in.
    const std::pair<const char*, const char*> titles[] = {{"dd.MM.yyyy", "ДД.ММ.ГГГГ"}, {"yyMMdd", "ГГММДД (для GS1)"},
        {"d MMMM yyyy", "Д месяц ГГГГ"}, {"HH:mm:ss", "ЧЧ:ММ:СС"}, {"dd/MM", "dd/MM"}};
    for (const auto& [pattern, title] : titles) {
        EXPECT_EQ(VariableTexts::FormatTitle(pattern), title);
    }

    const Json empty = Json::object();
    // Stands in for the counter store and throws when asked, so a placeholder that reads the store
    // fails the test instead of showing a plausible number.
    const auto never = [](const Json&) -> std::int64_t { throw std::logic_error("a placeholder reads no store"); };
    Json counter = FieldMaking::DefaultVariable("counter", "Счётчик");
    struct Start {
        Json Value;
        std::string Shown;
    };
    // Numbers are padded to the default four digits, and one longer than that is shown whole, not
    // cut. NaN counts as 0. 1e19 lies above the largest 64-bit integer, about 9.22e18, and is held
    // at that maximum, since converting such a double directly is undefined in C++.
    const Start starts[] = {{1, "0001"}, {999999999999, "999999999999"}, {std::numeric_limits<double>::quiet_NaN(), "0000"},
        {1e19, std::to_string(std::numeric_limits<std::int64_t>::max())}};
    for (const Start& start : starts) {
        counter["start"] = start.Value;
        EXPECT_EQ(VariableTexts::VariableValue(empty, counter, VariablesNoon(), never), start.Shown) << start.Value.dump();
    }
    // A counter of the label shows the store's next number, not its start.
    Json label = TestSupport::Label(58, 40, {});
    // The loop left 1e19 in the start. With 1 there, the expected "0042" can come from the store
    // function alone.
    counter["start"] = 1;
    // Being listed in the label is what makes this counter the label's own. The same object passed
    // with the empty label above was treated as a placeholder.
    label["variables"] = Json::array({counter});
    EXPECT_EQ(VariableTexts::VariableValue(label, counter, VariablesNoon(), [](const Json&) { return std::int64_t(42); }), "0042");

    Json best = FieldMaking::DefaultVariable("bestBefore", "Годен до");
    // The default term brings 9 March 2026 to the same day a year later.
    EXPECT_EQ(VariableTexts::VariableValue(empty, best, VariablesNoon(), never), "09.03.2027");
}

TEST(VariableTextsTest, ObjectsUsingAVariableMatchItsTokenExactlyInTextsAndBarcodesInOrder)
{
    Json code = TestSupport::Barcode(2, "code128", 2, 20, 30, 10);
    // The token follows a literal "A", so a match must be found inside a longer value, not by
    // comparing the whole value.
    code["barcodeValue"] = "A{Счётчик}";
    // The first two objects use the counter. The third differs in the case of one letter and must
    // not match, and the line has neither a text nor a barcode value to search.
    Json label = TestSupport::Label(58, 40,
        {TestSupport::Text(1, 2, 2, 30, 6, "№ {Счётчик}"), code, TestSupport::Text(3, 2, 30, 30, 6, "{счётчик}"),
            TestSupport::Element(4, "line", 0, 0, 10, 0)});
    const Json counter = FieldMaking::DefaultVariable("counter", "Счётчик");
    // The ids come in the order of the label's elements: the text first, then the barcode.
    EXPECT_EQ(VariableTexts::ObjectsUsingField(label, counter),
        (std::vector<std::string> {ValueRules::S(label["elements"][0], "id"), ValueRules::S(code, "id")}));
    const Json unused = FieldMaking::DefaultVariable("printDate", "Дата");
    // The counts follow the order of the variables passed in. The list holds references, so both
    // variables have to outlive the call.
    EXPECT_EQ(VariableTexts::UseCounts(label, {std::cref(counter), std::cref(unused)}), (std::vector<int> {2, 0}))
        << "the block's counts agree with the objects listed";
    // A label with no element list at all gives an empty result, not an exception.
    label.erase("elements");
    EXPECT_TRUE(VariableTexts::ObjectsUsingField(label, counter).empty());
}

TEST(VariableChangesTest, TypedNumbersAreReadStrictlyAndSettingsStayWithinTheirLimits)
{
    using Tamsel::VariableChanges;
    // Each row reads one text in two ways: Number is what ReadNumber gives and Start what
    // ReadStart gives. An empty optional means the text is refused.
    struct Typed {
        const char* Text;
        std::optional<std::int64_t> Number;
        std::optional<std::int64_t> Start;
    };
    // Outer spaces and one sign are accepted, while inner spaces, a double sign and digits of
    // other scripts are not. "-5" is a readable number, but a start is raised to 0. 2147483648 is
    // one past the 32-bit maximum, so only ReadStart takes it; a start may have up to twelve
    // digits, and the thirteenth in 1000000000000 gets it refused.
    const Typed typed[] = {{" 12 ", 12, 12}, {"+7", 7, 7}, {"-5", -5, 0}, {"", std::nullopt, std::nullopt},
        {"1 2", std::nullopt, std::nullopt}, {"١٢", std::nullopt, std::nullopt}, {"+-1", std::nullopt, std::nullopt},
        {"2147483648", std::nullopt, 2147483648}, {"999999999999", std::nullopt, 999999999999},
        {"1000000000000", std::nullopt, std::nullopt}, {"99999999999999999999", std::nullopt, std::nullopt}};
    for (const Typed& entry : typed) {
        EXPECT_EQ(VariableChanges::ReadNumber(entry.Text), entry.Number) << entry.Text;
        EXPECT_EQ(VariableChanges::ReadStart(entry.Text), entry.Start) << entry.Text;
    }

    const Json counter = FieldMaking::DefaultVariable("counter", "Счётчик");
    // Setting is the name as the panel's fields carry it, with the leading dot. Key is the member
    // of the variable where the result is stored.
    struct Clamp {
        const char* Setting;
        const char* Value;
        const char* Key;
        std::int64_t Stored;
    };
    // A number out of range is moved to the nearest limit, not refused: step stays within 1 to
    // 1000000, and 20 digits become 12. The last row shows that the largest start passes
    // unchanged.
    const Clamp clamps[] = {{".step", "0", "step", 1}, {".step", "-3", "step", 1}, {".step", "2000000", "step", 1000000},
        {".digits", "20", "digits", 12}, {".start", "999999999999", "start", 999999999999}};
    for (const Clamp& clamp : clamps) {
        // WithSetting returns a changed variable and leaves its argument alone, so each row starts
        // again from the default counter.
        EXPECT_EQ(VariableChanges::WithSetting(counter, clamp.Setting, clamp.Value)[clamp.Key], clamp.Stored)
            << clamp.Setting << " " << clamp.Value;
    }
    Json best = FieldMaking::DefaultVariable("bestBefore", "Годен до");
    // 5000 is above the maximum of all three units, so each stored amount is that unit's own
    // limit.
    for (const auto& [unit, stored] : {std::pair("days", 3650), std::pair("months", 1200), std::pair("years", 100)}) {
        best["offsetUnit"] = unit;
        EXPECT_EQ(VariableChanges::WithSetting(best, ".amount", "5000")["offsetAmount"], stored) << unit;
    }
    // A unit whose maximum is below the amount takes the amount down in the same change.
    best["offsetUnit"] = "months";
    // 600 is allowed for months, whose limit is 1200, but not for years, whose limit is 100.
    // Changing the unit alone would therefore leave an amount out of range.
    best["offsetAmount"] = 600;
    const Json years = VariableChanges::WithSetting(best, ".unit", "years");
    EXPECT_EQ(years["offsetUnit"], "years");
    EXPECT_EQ(years["offsetAmount"], 100);
}

TEST(VariableChangesTest, AChangedVariableMovesToTheEndAndADeletionKeepsBarcodesValuesAndTrimsTexts)
{
    using Tamsel::VariableChanges;
    const Json date = FieldMaking::DefaultVariable("printDate", "Дата печати");
    const Json counter = FieldMaking::DefaultVariable("counter", "Счётчик");
    Json code = TestSupport::Barcode(2, "code128", 2, 20, 30, 10);
    // The space before the token belongs to the case: after the deletion the value must be exactly
    // "0007".
    code["barcodeValue"] = " {Счётчик}";
    Json label = TestSupport::Label(58, 40,
        {TestSupport::Text(1, 2, 2, 40, 6, "Номер:  {Счётчик}"), code, TestSupport::Text(3, 2, 30, 30, 6, "{Счётчик}"),
            TestSupport::Text(4, 2, 10, 30, 6, "{Дата печати}")});
    // The counter stands first so that its move to the end can be seen.
    label["variables"] = Json::array({counter, date});

    Json changed = counter;
    changed["step"] = 2;
    // PutBack finds the variable by its id and answers whether the label had it. One the label
    // lacks is still appended, which is why the list below grows to three.
    EXPECT_TRUE(VariableChanges::PutBack(label, changed));
    EXPECT_EQ(label["variables"][0]["id"], date["id"]);
    EXPECT_EQ(label["variables"][1]["step"], 2);
    EXPECT_FALSE(VariableChanges::PutBack(label, FieldMaking::DefaultVariable("printTime", "Время печати")));
    EXPECT_EQ(label["variables"].size(), 3u);

    // The token and the value to leave behind are passed in by the caller. A barcode gets the
    // value in place of the token, while a text loses the token and the spaces left at its end.
    VariableChanges::Delete(label, ValueRules::S(counter, "id"), "{Счётчик}", "0007");
    ASSERT_EQ(label["elements"].size(), 3u) << "the text holding only the token goes";
    EXPECT_EQ(label["elements"][0]["text"], "Номер:");
    EXPECT_EQ(label["elements"][1]["barcodeValue"], "0007");
    // With the token-only text removed, the fourth object has moved to index 2. Its token belongs
    // to another variable and stays.
    EXPECT_EQ(label["elements"][2]["text"], "{Дата печати}");
    EXPECT_EQ(label["variables"].size(), 2u);
    // The loop walks a copy, because Delete takes entries out of the label's own list and in the
    // end removes the list itself.
    for (const Json& left : Json(label["variables"])) {
        VariableChanges::Delete(label, ValueRules::S(left, "id"), "{" + ValueRules::S(left, "name") + "}", "");
    }
    EXPECT_FALSE(label.contains("variables")) << "an empty list goes with its last variable";
}

// Asks the drop rules directly, without a window. A decision carries either an edit or a refusal,
// and the label changes only when a test applies the edit.
class VariableDropTest : public ::testing::Test {
protected:
    // A target without a value means empty space, and the point then decides where the new text
    // goes. Onto an object the point can be left out.
    Tamsel::DropDecision Drop(const Json& document, const std::string& id, std::optional<std::string> target,
        Tamsel::LabelPoint point = {})
    {
        // The clock, the barcode check and the making of elements are handed in as functions.
        // Values are asked for with an empty label, so each variable is shown as a placeholder and
        // the null store function is not needed.
        return Tamsel::DropVariable(document, {.Id = id, .TargetId = std::move(target), .Point = point},
            {.Value = [](const Json& variable) { return VariableTexts::VariableValue(Json::object(), variable, VariablesNoon(), nullptr); },
                .Encode = Tamsel::ColumnBarcodeCheck::ShownEncoding(),
                .NewElement =
                    [](std::string_view kind) {
                        // The fixed id and the size of 20 by 6 mm are what the expected selection
                        // and the corner positions below are worked out from.
                        return Json {{"id", "made"}, {"kind", kind}, {"name", ""}, {"widthMM", 20.0}, {"heightMM", 6.0}};
                    }});
    }
};

TEST_F(VariableDropTest, ACounterPlaceholderOnEmptySpaceAddsTheCounterAndATextTwoMillimetresUpAndLeft)
{
    Json label = TestSupport::Label(58, 40, {});
    // Two millimetres up and left of the point is 28.005 and 18.015. Rounded to hundredths with
    // halves to even, these become 28.00 and 18.02, so the pair covers a half going down and a
    // half going up.
    const Tamsel::DropDecision decision = Drop(label, "new:counter", std::nullopt, {30.005, 20.015});
    ASSERT_TRUE(decision.Edit);
    // The decision only describes the edit. Applying it puts the counter into the label, and the
    // second drop below depends on that for its number.
    decision.Edit->Apply(label);
    const Json& counter = label["variables"][0];
    EXPECT_EQ(counter["name"], "Счётчик");
    EXPECT_EQ(counter["start"], 1);
    EXPECT_EQ(counter["step"], 1);
    EXPECT_EQ(counter["digits"], 4);
    const Json& text = label["elements"][0];
    EXPECT_EQ(text["text"], "{Счётчик}");
    EXPECT_EQ(text["name"], "Счётчик");
    // Halves to even, as a dropped column's text.
    EXPECT_DOUBLE_EQ(text["xMM"].get<double>(), 28.0);
    EXPECT_DOUBLE_EQ(text["yMM"].get<double>(), 18.02);
    EXPECT_EQ(*decision.Edit->Message, "Добавлен текст «Счётчик». Отменить — Ctrl+Z.");
    EXPECT_EQ(decision.Edit->Selected, "made");

    // Near the far corner the text stays on the label; the second counter is numbered.
    const Tamsel::DropDecision again = Drop(label, "new:counter", std::nullopt, {57, 39});
    // Two millimetres back from the point would be 55 and 37. A text of 20 by 6 mm must end by 58
    // and 40, so it is pulled back to 38 and 34.
    ASSERT_TRUE(again.Edit);
    EXPECT_EQ((*again.Edit->NewField)["name"], "Счётчик 2");
    EXPECT_DOUBLE_EQ((*again.Edit->NewElement)["xMM"].get<double>(), 38.0);
    EXPECT_DOUBLE_EQ((*again.Edit->NewElement)["yMM"].get<double>(), 34.0);
}

TEST_F(VariableDropTest, OntoObjectsTheTokenGoesInOrTheDropIsRefusedWithItsReason)
{
    Json locked = TestSupport::Text(3, 2, 30, 20, 6, "Старое");
    locked["locked"] = true;
    // One object for each outcome, picked by index below: a text, an EAN-13, a locked text, a line
    // and a Code 128.
    Json label = TestSupport::Label(58, 40,
        {TestSupport::Text(1, 2, 2, 30, 6, "Годен до:"), TestSupport::Barcode(2, "ean13", 30, 2, 24, 14), locked,
            TestSupport::Element(4, "line", 0, 35, 50, 0), TestSupport::Barcode(5, "code128", 2, 10, 30, 10)});
    const auto id = [&](std::size_t index) { return ValueRules::S(label["elements"][index], "id"); };

    const Tamsel::DropDecision text = Drop(label, "new:bestBefore", id(0));
    ASSERT_TRUE(text.Edit);
    // In a text the token is added after the existing words, with a space between them.
    EXPECT_EQ(text.Edit->Target->Value, "Годен до: {Годен до}");
    EXPECT_EQ(*text.Edit->Message, "«1» теперь показывает «Годен до». Отменить — Ctrl+Z.");
    const Tamsel::DropDecision code = Drop(label, "new:printDate", id(4));
    ASSERT_TRUE(code.Edit);
    // In a barcode the token replaces the old value whole, because digits left in front of it
    // would be encoded too.
    EXPECT_EQ(code.Edit->Target->Value, "{Дата печати}");

    // EAN-13 encodes digits only, so the points in the date make it unfit. The wording of the
    // reason comes from the barcode check, so the test pins the beginning and then only asks that
    // something follows.
    const std::string ean = "«Дата печати» не подходит для «" + Tamsel::BarcodePolicy::Title("ean13") + "»: ";
    const Tamsel::DropDecision date = Drop(label, "new:printDate", id(1));
    ASSERT_TRUE(date.Refusal);
    EXPECT_TRUE(date.Refusal->starts_with(ean)) << *date.Refusal;
    EXPECT_GT(date.Refusal->size(), ean.size()) << "the barcode's reason follows";
    EXPECT_EQ(Drop(label, "new:counter", id(2)).Refusal, "«3» заблокирован. Снимите блокировку в «Слоях»");
    EXPECT_EQ(Drop(label, "new:counter", id(3)).Refusal, "Данные ставятся только на текст или штрихкод.");

    // An object that is no longer on the label is an error with its own code. It must not pass for
    // a drop onto empty space, which would add a text nobody asked for.
    EXPECT_EQ(TestSupport::CodeOf([&] { Drop(label, "new:counter", std::string("gone")); }), "STALE_TEXT");
    EXPECT_THROW(Drop(label, "no-such-variable", std::nullopt), Tamsel::InvalidOperationError);
    label["variables"] = Json::array();
    // Fills the list with 64 variables under different names. The counter that would be one more
    // is then refused with an exception, not with a Refusal text.
    for (int i = 0; i < 64; ++i) {
        label["variables"].push_back(FieldMaking::DefaultVariable("printDate", "Дата " + std::to_string(i)));
    }
    EXPECT_THROW(Drop(label, "new:counter", std::nullopt), Tamsel::InvalidDataError);
}

// Drives the block inside a whole main window with mouse and key events. Tests find rows by object
// name again after each change, since an edit may rebuild the block and delete the widgets they
// had.
class VariableBlockTest : public DataPanelFixture {
protected:
    // Has to come first in a test, as the window does not exist before it. The fixed window size
    // and zoom keep the label and the rows at workable positions for the mouse events.
    void Open(const Json& label)
    {
        shell = Shell();
        Resize(*shell, 1400, 900);
        AddLabel(*shell, label);
        shell->Canvas().SetZoom(2);
        Settle();
    }
    // Placeholder rows go by "new:" and the kind, a label's own variables by their id. The result
    // is null when the block shows no such row.
    Tamsel::HoverRow* Row(const std::string& id) const
    {
        return shell->findChild<Tamsel::HoverRow*>(QString::fromStdString("editor.left.data.var.row." + id));
    }
    // Reads one named part of a row, such as "title" or "value". A part that is missing reads as
    // an empty text, so a comparison fails instead of crashing.
    static QString Shown(QWidget& row, const char* part)
    {
        auto* text = row.findChild<Tamsel::TruncatingText*>(QString::fromUtf8(part));
        return text == nullptr ? QString() : text->Text();
    }
    // Reads the session's current document at the moment of the call, so tests call it again after
    // an edit instead of keeping the reference.
    const Json& Document() const { return *shell->Author().Document()->CurrentShared(); }
    static void ClickRow(QWidget& row)
    {
        QTest::mouseClick(&row, Qt::LeftButton, {}, row.rect().center());
        Settle();
    }

    std::unique_ptr<TamselShell> shell;
};

TEST_F(VariableBlockTest, ANewLabelListsTheFourKindsWithTodaysValuesAndAClickOpensARow)
{
    Open(TestSupport::Label(58, 40, {}));
    struct Placeholder {
        const char* Kind;
        const char* Name;
        const char* Value;
    };
    // Dates and times here come from the real clock, so only their shape can be checked. The
    // counter does not depend on the day and is expected exactly.
    const Placeholder placeholders[] = {{"printDate", "Дата печати", R"(^\d\d\.\d\d\.\d{4}$)"},
        {"printTime", "Время печати", R"(^\d\d:\d\d$)"}, {"bestBefore", "Годен до", R"(^\d\d\.\d\d\.\d{4}$)"},
        {"counter", "Счётчик", "^0001$"}};
    for (const Placeholder& placeholder : placeholders) {
        SCOPED_TRACE(placeholder.Kind);
        Tamsel::HoverRow* row = Row(std::string("new:") + placeholder.Kind);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(Shown(*row, "title"), QString::fromUtf8(placeholder.Name));
        EXPECT_TRUE(QRegularExpression(QString::fromUtf8(placeholder.Value)).match(Shown(*row, "value")).hasMatch())
            << Shown(*row, "value").toStdString();
        // The "uses" mark belongs to variables an object shows, which a placeholder cannot be.
        EXPECT_EQ(row->findChild<QWidget*>(QStringLiteral("uses")), nullptr);
    }

    ClickRow(*Row("new:counter"));
    EXPECT_EQ(shell->Data().Variables().OpenVariable(), "new:counter");
    EXPECT_TRUE(Row("new:counter")->Selected());
    // The second click on the same row closes it again. The row is looked up anew in case opening
    // it rebuilt the block.
    ClickRow(*Row("new:counter"));
    EXPECT_EQ(shell->Data().Variables().OpenVariable(), std::nullopt);
    EXPECT_FALSE(Row("new:counter")->Selected());
}

TEST_F(VariableBlockTest, PlusAddsTheChosenKindNumberedAfterTheLabelsOwnAndOpensIt)
{
    // "Счётчик" is taken and "счётчик 2" differs from the wanted name in case alone, so the first
    // free name for the new counter is "Счётчик 2".
    Json label = TestSupport::Label(58, 40, {TestSupport::Text(1, 2, 2, 30, 6, "№ {Счётчик}")});
    label["variables"] = Json::array({FieldMaking::DefaultVariable("counter", "Счётчик"),
        FieldMaking::DefaultVariable("counter", "счётчик 2")});
    Open(label);
    const std::string first = ValueRules::S(Document()["variables"][0], "id");
    ASSERT_NE(Row(first), nullptr);
    EXPECT_NE(Row(first)->findChild<QWidget*>(QStringLiteral("uses")), nullptr) << "a text shows it";
    EXPECT_EQ(Row("new:counter"), nullptr) << "the label has counters";

    Click(DialogTestSupport::DialogFixture::Button(*shell, "editor.left.data.var.add"));
    QMenu* menu = nullptr;
    // The menu may appear only after some events have run, so the test polls for the active popup
    // for up to two seconds and keeps the pointer it finds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 2000));
    QAction* item = menu->findChild<QAction*>(QStringLiteral("editor.left.data.var.add.menu.counter"));
    ASSERT_NE(item, nullptr);
    // Clicks the place where the item is drawn instead of triggering the action, so the menu's own
    // mouse handling is covered too.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    Settle();

    ASSERT_EQ(Document()["variables"].size(), 3u);
    const Json& added = Document()["variables"][2];
    // Names differing only in letter case are not taken.
    EXPECT_EQ(added["name"], "Счётчик 2");
    EXPECT_EQ(shell->Data().Variables().OpenVariable(), ValueRules::S(added, "id"));
    ASSERT_NE(Row(ValueRules::S(added, "id")), nullptr);
    EXPECT_TRUE(Row(ValueRules::S(added, "id"))->Selected());
    // Adding the variable must be a single undo step, so that one Ctrl+Z takes it back.
    EXPECT_EQ(shell->Author().Document()->UndoCount(), 1u);
}

TEST_F(VariableBlockTest, ACounterPlaceholderDraggedOntoTheLabelAddsItsTextAsOneStep)
{
    Open(TestSupport::Label(58, 40, {}));
    Tamsel::HoverRow* row = Row("new:counter");
    ASSERT_NE(row, nullptr);
    Tamsel::PaperCanvas& canvas = shell->Canvas();
    // The canvas turns the label point of 30 by 20 mm into its own pixels at the current zoom. The
    // result is made global because the drag crosses from one widget to another.
    const QPoint target = canvas.mapToGlobal(canvas.ToScreen(30, 20).toPoint());
    const QPoint centre = row->rect().center();
    QTest::mousePress(row, Qt::LeftButton, {}, centre);
    const QPoint from = row->mapToGlobal(centre);
    // Two moves: a short one of 10 pixels that turns the press into a drag, then one straight to
    // the label.
    for (const QPoint global : {from + QPoint(10, 0), target}) {
        // A move names no button of its own and reports the left one as held, as Qt does during a
        // drag. The events go to the row even over the canvas, since in Qt the pressed widget
        // keeps receiving the mouse until release.
        QMouseEvent move(QEvent::MouseMove, row->mapFromGlobal(QPointF(global)), QPointF(global), Qt::NoButton,
            Qt::LeftButton, {});
        QApplication::sendEvent(row, &move);
    }
    // For the release it is the other way round: the left button is the cause and none is held any
    // more.
    QMouseEvent release(QEvent::MouseButtonRelease, row->mapFromGlobal(QPointF(target)), QPointF(target), Qt::LeftButton,
        Qt::NoButton, {});
    QApplication::sendEvent(row, &release);
    Settle();

    ASSERT_EQ(Document()["variables"].size(), 1u);
    EXPECT_EQ(Document()["variables"][0]["kind"], "counter");
    ASSERT_EQ(Document()["elements"].size(), 1u);
    EXPECT_EQ(Document()["elements"][0]["text"], "{Счётчик}");
    EXPECT_EQ(shell->Data().Status().Message(), QStringLiteral("Добавлен текст «Счётчик». Отменить — Ctrl+Z."));
    // The new counter and the text showing it arrive together, so one undo must remove both.
    EXPECT_EQ(shell->Author().Document()->UndoCount(), 1u);
    // The rebuilt block lists the label's counter with the store's next number.
    const std::string id = ValueRules::S(Document()["variables"][0], "id");
    ASSERT_NE(Row(id), nullptr);
    EXPECT_EQ(Shown(*Row(id), "value"), QStringLiteral("0001"));
}

}

namespace {

class VariableSettingsTest : public VariableBlockTest {
protected:
    // The counter store keeps its numbers in this profile file, outside the label. Removing it
    // keeps one test's numbers from reaching the next, and a missing file is no error here.
    void TearDown() override { std::filesystem::remove(Tamsel::Paths::At("runtime/profile/field-counters.json")); }

    // The number typed over the open panel's field and committed with Enter.
    void Commit(const std::string& id, const QString& text)
    {
        // The id is the variable's id followed by the setting, such as ".step". The row must
        // already be open, because the field exists only in its panel.
        Retype(*shell, "editor.left.data.var." + id, text);
        QWidget* field = DialogTestSupport::DialogFixture::Element(*shell, "editor.left.data.var." + id);
        ASSERT_NE(field, nullptr) << id;
        QTest::keyClick(field, Qt::Key_Return);
        Settle();
    }
    QString FieldText(const std::string& id) const
    {
        auto* field = qobject_cast<QLineEdit*>(DialogTestSupport::DialogFixture::Element(*shell, "editor.left.data.var." + id));
        return field == nullptr ? QString() : field->text();
    }
    // Searches by kind, because a change moves the counter to the end and its index cannot be
    // relied on. It returns a copy that later edits do not touch, or a null value when the label
    // has no counter.
    Json Counter() const
    {
        for (const Json& variable : Document()["variables"]) {
            if (variable["kind"] == "counter") {
                return variable;
            }
        }
        return {};
    }
};

TEST_F(VariableSettingsTest, ACountersPanelClampsItsStepMovesItLastAndIgnoresAnUnreadableNumber)
{
    Json counter = FieldMaking::DefaultVariable("counter", "Счётчик");
    counter["start"] = 5;
    Json label = TestSupport::Label(58, 40, {});
    label["variables"] = Json::array({counter, FieldMaking::DefaultVariable("printDate", "Дата печати")});
    Open(label);
    const std::string id = ValueRules::S(counter, "id");
    ASSERT_NE(Row(id), nullptr);
    ClickRow(*Row(id));
    ASSERT_NE(DialogTestSupport::DialogFixture::Element(*shell, "editor.left.data.var." + id + ".start"), nullptr);

    // 0 is raised to 1, which is the step the counter already has.
    Commit(id + ".step", QStringLiteral("0"));
    EXPECT_EQ(Counter()["step"], 1) << "unchanged: 1 is what it showed";
    Commit(id + ".step", QStringLiteral("2000000"));
    EXPECT_EQ(Counter()["step"], 1000000);
    EXPECT_EQ(Document()["variables"][1]["id"], id) << "a change puts the variable last";
    EXPECT_EQ(shell->Data().Variables().OpenVariable(), id) << "the panel stays open";
    // Counted only now, after the step change has added its own undo entry, so the comparison
    // below concerns the unreadable text alone.
    const std::size_t steps = shell->Author().Document()->UndoCount();
    Commit(id + ".digits", QStringLiteral("12a"));
    EXPECT_EQ(shell->Author().Document()->UndoCount(), steps) << "an unreadable number changes nothing";
}

// A setting no object shows builds the variables block alone again; one an object shows, or any
// other edit of the label, the whole panel.
TEST_F(VariableSettingsTest, ASettingNoObjectShowsRebuildsTheVariablesBlockAlone)
{
    const Json counter = FieldMaking::DefaultVariable("counter", "Счётчик");
    Json label = TestSupport::Label(58, 40, {TestSupport::Text(1, 2, 2, 40, 8, "Текст")});
    label["variables"] = Json::array({counter});
    Open(label);
    const std::string id = ValueRules::S(counter, "id");
    ClickRow(*Row(id));
    const auto sourcesButton = [&] {
        // A QPointer turns null when its widget is destroyed. Watching a button outside the
        // variables block therefore tells whether the whole panel was built again.
        return QPointer<QWidget>(DialogTestSupport::DialogFixture::Element(*shell, "editor.left.data.sources.add"));
    };
    QPointer<QWidget> kept = sourcesButton();
    ASSERT_TRUE(kept);

    // The only text on the label does not hold the counter's token, so the new digits alter
    // nothing but the block.
    Commit(id + ".digits", QStringLiteral("6"));
    EXPECT_EQ(Counter()["digits"], 6);
    EXPECT_EQ(Shown(*Row(id), "value"), QStringLiteral("000001"));
    EXPECT_EQ(FieldText(id + ".digits"), QStringLiteral("6"));
    EXPECT_TRUE(kept) << "the rest of the panel stays";

    // Puts the token into the text, so that from here on the counter's settings change what the
    // label shows.
    shell->Author().Edit([](Json& document) { document["elements"][0]["text"] = "№ {Счётчик}"; });
    Settle();
    EXPECT_FALSE(kept) << "an edit of an object builds the panel again";
    // The old pointer is null by now. A fresh one is needed to notice the next rebuild.
    kept = sourcesButton();
    Commit(id + ".digits", QStringLiteral("3"));
    EXPECT_EQ(Shown(*Row(id), "value"), QStringLiteral("001"));
    EXPECT_FALSE(kept) << "a setting the text shows builds the panel again";
}

TEST_F(VariableSettingsTest, ALowerStartTypedWithEnterAsksFirstAndTheWindowsPrimaryButtonStaysUnpressed)
{
    Json counter = FieldMaking::DefaultVariable("counter", "Счётчик");
    Json label = TestSupport::Label(58, 40, {TestSupport::Text(1, 2, 2, 30, 6, "{Счётчик}")});
    label["variables"] = Json::array({counter});
    const std::string id = ValueRules::S(counter, "id");
    // The store says 5 while the label's start stays at 1. It is set before the window opens, so
    // the panel shows 5 and a typed 2 counts as going back.
    Tamsel::FieldCounterStore::OfProfile().Set({{id, 5}});
    Open(label);
    // Enter reaches a window's default button only where the keyboard focus is, so the window has
    // to be active for this check to mean anything.
    shell->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell.get()));
    ClickRow(*Row(id));
    // The window's primary button would open a file dialog, so a visible one among the top-level
    // windows shows that Enter went past the field.
    const auto pickerShown = [] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(),
            [](const QWidget* window) { return window->isVisible() && qobject_cast<const QFileDialog*>(window); });
    };

    Commit(id + ".start", QStringLiteral("2"));
    QWidget* question = WaitForWindow(*shell, "counter-back");
    ASSERT_NE(question, nullptr);
    EXPECT_FALSE(pickerShown()) << "Enter stays with the field";
    Answer(*shell, "counter-back", "cancel");
    // After the refusal the store still holds 5. Agreeing below writes 2 to both the store and the
    // label's start, so the two agree.
    EXPECT_EQ(Tamsel::FieldCounterStore::ShownInProfile(Counter()), 5);
    EXPECT_EQ(FieldText(id + ".start"), QStringLiteral("5")) << "the field shows the stored number again";

    Commit(id + ".start", QStringLiteral("2"));
    Answer(*shell, "counter-back", "yes");
    EXPECT_EQ(Tamsel::FieldCounterStore::ShownInProfile(Counter()), 2);
    EXPECT_EQ(Counter()["start"], 2);
    EXPECT_FALSE(pickerShown());
}

TEST_F(VariableSettingsTest, ADoubleClickOnAVariableRowOpensItsFieldSettings)
{
    Json label = TestSupport::Label(58, 40, {});
    const Json date = FieldMaking::DefaultVariable("bestBefore", "Годен до");
    label["variables"] = Json::array({date});
    Open(label);
    Tamsel::HoverRow* row = Row(ValueRules::S(date, "id"));
    ASSERT_NE(row, nullptr);
    QTest::mouseDClick(row, Qt::LeftButton, {}, row->rect().center());
    QWidget* dialog = WaitForWindow(*shell, "field-settings");
    ASSERT_NE(dialog, nullptr);
    ClickAndWaitClosed(*shell, *dialog, "field-settings.cancel", "field-settings");
    // The whole variable is compared, so a change to any member of it would be noticed.
    EXPECT_EQ(Document()["variables"][0], date) << "cancelled: nothing changes";
}

TEST_F(VariableSettingsTest, DeletingAUsedVariableAsksThenLeavesBarcodesItsValueAndTextsWithoutIt)
{
    Json counter = FieldMaking::DefaultVariable("counter", "Счётчик");
    // A start of 7 lets the value left in the barcode, "0007", be told from the default "0001".
    counter["start"] = 7;
    Json code = TestSupport::Barcode(2, "code128", 2, 20, 30, 10);
    code["barcodeValue"] = "{Счётчик}";
    Json label = TestSupport::Label(58, 40,
        {TestSupport::Text(1, 2, 2, 40, 6, "Номер:  {Счётчик}"), code, TestSupport::Text(3, 2, 30, 30, 6, "{Счётчик}")});
    label["variables"] = Json::array({counter});
    Open(label);
    const std::string id = ValueRules::S(counter, "id");
    ASSERT_NE(Row(id), nullptr);
    // A key press acts on the row that has the focus, so the focus is set before Delete is sent.
    Row(id)->setFocus();
    QTest::keyClick(Row(id), Qt::Key_Delete);
    Answer(*shell, "editor.left.data.var.delete", "cancel");
    EXPECT_EQ(Document()["variables"].size(), 1u) << "refused";

    // The second way to the same question: the right button opens the row's menu. The press alone
    // is sent, and the menu is then waited for.
    QTest::mousePress(Row(id), Qt::RightButton, {}, Row(id)->rect().center());
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 2000));
    QAction* item = menu->findChild<QAction*>(QStringLiteral("editor.left.data.var.menu.delete"));
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    Answer(*shell, "editor.left.data.var.delete", "yes");

    // The counter was the only variable, so the list itself goes too. The token-only text is also
    // gone, which leaves two elements.
    EXPECT_FALSE(Document().contains("variables"));
    ASSERT_EQ(Document()["elements"].size(), 2u);
    EXPECT_EQ(Document()["elements"][0]["text"], "Номер:");
    EXPECT_EQ(Document()["elements"][1]["barcodeValue"], "0007");
    EXPECT_EQ(shell->Data().Status().Message(), QStringLiteral("Переменная «Счётчик» удалена. Отменить — Ctrl+Z."));
    EXPECT_NE(Row("new:counter"), nullptr) << "the placeholder is back";
}

}
