// What the barcode tools say without a window: the findings the status strip lists and their
// count in Russian, the printing note of a barcode's angle and colours, the question before a
// counter goes back, and which typed counter numbers read.
#include "core/json/Json.h"
#include "mainwindow/barcodes/BarcodePrintNote.h"
#include "mainwindow/barcodes/BarcodeStatusText.h"
#include "mainwindow/barcodes/BarcodeValueDialog.h"
#include "mainwindow/barcodes/CounterBackQuestion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using Tamsel::BarcodeIssue;
using Tamsel::BarcodeStatusText;

// Calls the barcode tools' text functions directly, with findings, elements and counters made up
// in the tests, and compares the exact wording. StatusFinding fills in only the element, level and
// message of an issue, and StatusMessages reduces a selection to its texts. The plural forms,
// printing notes and refused numbers are tables run through one loop each, so a new case there is
// a new row.
BarcodeIssue StatusFinding(const std::string& element, const std::string& level, const std::string& message)
{
    return BarcodeIssue(BarcodeIssue::Fields {.ElementId = element, .Level = level, .Message = message});
}

// Keeps order and repeats as they are, so comparing the result also checks the sequence and the
// removal of duplicates.
std::vector<std::string> StatusMessages(const std::vector<BarcodeIssue>& issues)
{
    std::vector<std::string> messages;
    for (const BarcodeIssue& issue : issues) {
        messages.push_back(issue.Message());
    }
    return messages;
}

TEST(BarcodeStatusText, ErrorsAreListedAloneAndRemarksOnlyWithoutThem)
{
    // Selecting "a" must drop the error of "b" and, because "a" has errors of its own, its warning
    // and its advice too. That leaves "модуль" and "край", in the order they were found.
    const std::vector<BarcodeIssue> findings {StatusFinding("a", "warning", "поле"), StatusFinding("b", "error", "чужая"),
        StatusFinding("a", "error", "модуль"), StatusFinding("a", "info", "совет"), StatusFinding("a", "error", "край")};
    const Tamsel::BarcodeStatusIssues errors = BarcodeStatusText::Select(findings, "a");
    EXPECT_TRUE(errors.HasErrors);
    EXPECT_EQ(StatusMessages(errors.Shown), (std::vector<std::string> {"модуль", "край"}));
    EXPECT_EQ(BarcodeStatusText::Look(errors).Title, "Штрихкод некорректен");
    EXPECT_EQ(BarcodeStatusText::Look(errors).Role, "barcodeError");
    EXPECT_EQ(BarcodeStatusText::Look(errors).Icon, "validation-error");

    // The error of "b" stays in on purpose: another element's error must not hide the remarks of
    // "a".
    const std::vector<BarcodeIssue> remarksOnly {findings[0], findings[1], findings[3]};
    const Tamsel::BarcodeStatusIssues remarks = BarcodeStatusText::Select(remarksOnly, "a");
    EXPECT_FALSE(remarks.HasErrors);
    EXPECT_EQ(StatusMessages(remarks.Shown), (std::vector<std::string> {"поле", "совет"})) << "any level but error is a remark";
    EXPECT_EQ(BarcodeStatusText::Look(remarks).Title, "Требует внимания");
    EXPECT_EQ(BarcodeStatusText::Look(remarks).Role, "barcodeWarning");

    // Two checks that word the same finding (an edge and the label's corner): listed once, where it
    // was first found; errors alike.
    const std::vector<BarcodeIssue> twice {StatusFinding("a", "warning", "поле"), StatusFinding("a", "warning", "модуль"),
        StatusFinding("a", "warning", "поле"), StatusFinding("a", "error", "край"), StatusFinding("a", "error", "край")};
    // The first three findings hold no error, so the remarks are listed, and the second "поле"
    // falls away. The full list below has errors, so only "край" is left, once.
    EXPECT_EQ(StatusMessages(BarcodeStatusText::Select({twice.begin(), twice.begin() + 3}, "a").Shown),
        (std::vector<std::string> {"поле", "модуль"}));
    EXPECT_EQ(StatusMessages(BarcodeStatusText::Select(twice, "a").Shown), std::vector<std::string> {"край"});

    // No finding belongs to "c", so the selection is empty, and an empty selection reads as a
    // passed check.
    const Tamsel::BarcodeStatusIssues none = BarcodeStatusText::Select(findings, "c");
    EXPECT_TRUE(none.Shown.empty());
    EXPECT_EQ(BarcodeStatusText::Look(none).Title, "Проверка пройдена");
    EXPECT_EQ(BarcodeStatusText::Look(none).Icon, "validation-success");
}

TEST(BarcodeStatusText, CountsTakeTheRussianPluralForms)
{
    struct Row {
        int count;
        const char* errors;
        const char* remarks;
    };
    // The last digit picks the form: 1 takes the singular, 2 to 4 the second form, the rest the
    // third. Numbers ending in 11 to 14 are the exception and take the third, hence 11, 12 and 111
    // next to 21 and 22.
    const Row rows[] = {
        {1, "1 ошибка", "1 замечание"},
        {2, "2 ошибки", "2 замечания"},
        {5, "5 ошибок", "5 замечаний"},
        {11, "11 ошибок", "11 замечаний"},
        {12, "12 ошибок", "12 замечаний"},
        {21, "21 ошибка", "21 замечание"},
        {22, "22 ошибки", "22 замечания"},
        {25, "25 ошибок", "25 замечаний"},
        {111, "111 ошибок", "111 замечаний"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(BarcodeStatusText::Count(row.count, true), row.errors);
        EXPECT_EQ(BarcodeStatusText::Count(row.count, false), row.remarks);
    }
}

// Channels run from 0 to 1. A colour counts as such by the gap between its strongest and weakest
// channel on a scale of 255: 40 is still grey, while the blue row, 0.8 against 0.1, has a gap of
// about 178.
Json NoteColour(double red, double green, double blue) { return {{"r", red}, {"g", green}, {"b", blue}, {"a", 1}}; }

TEST(BarcodePrintNote, TheFirstOfAngleColourAndInversionThatApplies)
{
    const std::string angle = "Под углом, не кратным 90°, штрихи печатаются лесенкой.";
    const std::string colour = "Цветной штрихкод: сканер может его не прочитать.";
    const std::string inverted = "Белый на чёрном: не все сканеры прочитают такой код.";
    const Json plain = {{"ziver", Json::object()}};
    // On this label the roles swap: an element without a foreground counts as black and comes out
    // white on black, so it gets the note, while a white one does not.
    const Json inverting = {{"ziver", Json::object()}, {"invertsOutput", true}};
    struct Row {
        const char* what;
        Json element;
        // Held by reference, so plain and inverting must outlive the rows.
        const Json& document;
        std::optional<std::string> note;
    };
    // The angle is measured against the nearest multiple of 90° with a tolerance of about 0.01°:
    // 89.995 and 90.009 are 0.005 and 0.009 off and pass, 180.02 is 0.02 off and gets the note. It
    // is tested before the colour, so the red barcode at 45° gets only the angle's text.
    const Row rows[] = {
        {"no angle or colour", {{"kind", "ean13"}}, plain, std::nullopt},
        {"45°", {{"rotation", 45}}, plain, angle},
        {"45° in red: the angle wins", {{"rotation", 45}, {"foreground", NoteColour(1, 0, 0)}}, plain, angle},
        {"90°", {{"rotation", 90}}, plain, std::nullopt},
        {"180°", {{"rotation", 180}}, plain, std::nullopt},
        {"270°", {{"rotation", 270}}, plain, std::nullopt},
        {"-90°", {{"rotation", -90}}, plain, std::nullopt},
        {"within 0.01° of 90°", {{"rotation", 90.009}}, plain, std::nullopt},
        {"just under 90°", {{"rotation", 89.995}}, plain, std::nullopt},
        {"0.02° off", {{"rotation", 180.02}}, plain, angle},
        {"grey never counts as colour", {{"foreground", NoteColour(0.5, 0.5, 0.5)}}, plain, std::nullopt},
        {"a colour spread of 40 is grey", {{"foreground", NoteColour(0, 40 / 255.0, 0)}}, plain, std::nullopt},
        {"blue", {{"foreground", NoteColour(0.1, 0.2, 0.8)}}, plain, colour},
        {"white on a plain label", {{"foreground", NoteColour(1, 1, 1)}}, plain, inverted},
        {"black on an inverting label", {{"kind", "qr"}}, inverting, inverted},
        {"white on an inverting label", {{"foreground", NoteColour(1, 1, 1)}}, inverting, std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Tamsel::BarcodePrintNote::Text(row.element, row.document), row.note) << row.what;
    }
}

TEST(CounterBackQuestion, AsksOnlyBeforeACounterGoesBackAndNamesTheNumbersItMayHavePrinted)
{
    const Json counter = {{"id", "bb41912c-39db-4a01-a7d1-cb8019dfd754"}, {"name", "№"}, {"kind", "counter"},
        {"start", 1}, {"step", 1}, {"digits", 4}};
    // The second argument is the number asked for, the third the one due next. With 12 due, 11 is
    // the last that may have been printed, so going back to 11 puts one number in doubt, written
    // 0011 for the counter's four digits.
    EXPECT_EQ(Tamsel::CounterBackQuestion::Text(counter, 11, 12),
        "Уменьшить следующий номер?\nНомер 0011 уже мог быть на напечатанной этикетке. Следующая этикетка получит тот же номер.");
    // With 20 due, the numbers in doubt run from 11 to 19; 20 itself has not been given out yet.
    EXPECT_EQ(Tamsel::CounterBackQuestion::Text(counter, 11, 20),
        "Уменьшить следующий номер?\nНомера 0011–0019 уже могли быть на напечатанных этикетках. Счётчик снова начнёт с 0011.");
    // Staying at the same number or moving forward repeats nothing, so there is no question to
    // ask.
    EXPECT_EQ(Tamsel::CounterBackQuestion::Text(counter, 12, 12), std::nullopt);
    EXPECT_EQ(Tamsel::CounterBackQuestion::Text(counter, 30, 12), std::nullopt);
}

TEST(BarcodeValueDialog, ACounterNumberIsOneToTwelveAsciiDigits)
{
    using Tamsel::BarcodeValueDialog;
    EXPECT_EQ(BarcodeValueDialog::TypedCounter(QStringLiteral("00012")), 12);
    EXPECT_EQ(BarcodeValueDialog::TypedCounter(QStringLiteral("0")), 0);
    // The largest number accepted, twelve nines, does not fit in 32 bits, so the result needs a
    // wider type.
    EXPECT_EQ(BarcodeValueDialog::TypedCounter(QStringLiteral("999999999999")), 999'999'999'999);
    // The last two are Arabic-Indic and full-width digits. Unicode classes them as digits, so a
    // test such as QChar::isDigit would let them through; only 0 to 9 may pass. Signs and
    // surrounding spaces are refused rather than trimmed.
    for (const QString& refused : {QStringLiteral(""), QStringLiteral("1234567890123"), QStringLiteral("-1"),
             QStringLiteral("+1"), QStringLiteral(" 1"), QStringLiteral("1 "), QStringLiteral("1.5"),
             QStringLiteral("١٢"), QStringLiteral("１２")}) {
        EXPECT_EQ(BarcodeValueDialog::TypedCounter(refused), std::nullopt) << refused.toStdString();
    }
}

}
