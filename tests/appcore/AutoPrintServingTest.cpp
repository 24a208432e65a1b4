// The serving side of unattended prints: data files read as tables, quantities, the request
// server's answers, the settings file, and the print of a file with its checks and its job.
#include "BarcodePreflightTestSupport.h"
#include "CodeStoreTestSupport.h"
#include "FakePrintSpooler.h"
#include "ZiverPrinterRouteTestSupport.h"

#include "appcore/autoprint/AutomationFolder.h"
#include "appcore/autoprint/AutomationRequests.h"
#include "appcore/autoprint/AutoPrintData.h"
#include "appcore/autoprint/AutoPrintFile.h"
#include "appcore/autoprint/AutoPrintFiles.h"
#include "appcore/autoprint/AutoPrintLabels.h"
#include "appcore/autoprint/AutoPrintSettings.h"
#include "appcore/autoprint/AutoPrintSettingsLine.h"
#include "appcore/autoprint/AutoPrintStatus.h"
#include "appcore/output/FieldCounterStore.h"
#include "appcore/output/OutputIssues.h"
#include "appcore/preflight/BarcodePreflight.h"
#include "appcore/printersettings/PrinterSettingsStore.h"
#include "appcore/services/ProgramServices.h"
#include "core/document/RowFill.h"
#include "core/json/Json.h"
#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "support/AutoPrintLabel.h"
#include "support/Files.h"
#include "support/LabelJobReading.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using Orvane::Core::Json;
using Tamsel::AutoPrintFile;
using Tamsel::AutoPrintFiles;
using Tamsel::AutoPrintLabels;
using Tamsel::AutoPrintResult;
using Tamsel::AutoPrintTable;
namespace AutomationFolder = Tamsel::AutomationFolder;
namespace AutomationRequests = Tamsel::AutomationRequests;
namespace fs = std::filesystem;

// The automation folder of the data root, fresh for each test.
class AutomationRoot {
public:
    const TempFolder requests {AutomationFolder::Requests(),
        {Tamsel::Paths::At("runtime/profile"), Tamsel::Paths::At("runtime"), Tamsel::Paths::At("")}};
};

// Returns the text of an InvalidDataError, or "no failure" when the action returns normally, so a
// missing refusal shows up as a text mismatch. An exception outside that type passes through and
// fails the test.
std::string MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Tamsel::InvalidDataError& failure) {
        return failure.what();
    }
    return "no failure";
}

}

TEST(AutoPrintDataTest, JsonRowsBecomeATableWithColumnsInTheOrderTheyFirstAppear)
{
    const AutoPrintTable table = Tamsel::AutoPrintData::FromJson(
        R"({"rows": [{"sku": "A-1", "qty": 2}, {"name": "Чай", "sku": null}, {"qty": true, "extra": {"a": [1, 2]}}]})");
    // Columns are collected over all rows, so "name" is added by the second row and "extra" by the
    // third. Every row then gets a cell for each column: a missing member and null both become
    // empty text, true becomes "true", and a nested object is kept as compact JSON.
    EXPECT_EQ(table.Columns, (std::vector<std::string> {"sku", "qty", "name", "extra"}));
    EXPECT_EQ(table.Rows, (std::vector<std::vector<std::string>> {
                              {"A-1", "2", "", ""}, {"", "", "Чай", ""}, {"", "true", "", R"({"a":[1,2]})"}}));
    // The list may also stand alone, without the object that holds "rows".
    EXPECT_EQ(Tamsel::AutoPrintData::FromJson(R"([{"a": "1"}])").Rows, (std::vector<std::vector<std::string>> {{"1"}}));
}

TEST(AutoPrintDataTest, DataThatIsNoListOfObjectsIsRefusedWithItsText)
{
    const std::string notRows = "В JSON нужен список строк: [ {…}, {…} ] или {\"rows\": [ … ]}";
    // The first three texts are valid JSON without a list of rows. The last two have the list, but
    // one row is a number and one repeats a field, for which no single value could be chosen.
    const std::vector<std::pair<std::string, std::string>> cases {
        {R"("text")", notRows},
        {R"({"rows": {}})", notRows},
        {R"({"items": []})", notRows},
        {R"([{"a": 1}, 2])", "В JSON каждая строка должна быть объектом."},
        {R"([{"a": 1, "a": 2}])", "В JSON повторяется поле «a»."},
    };
    for (const auto& [text, message] : cases) {
        EXPECT_EQ(MessageOf([&] { Tamsel::AutoPrintData::FromJson(text); }), message) << text;
    }
    // Text that is no JSON at all is reported by the parser's own exception type, so a caller has
    // to expect that type too.
    EXPECT_THROW(Tamsel::AutoPrintData::FromJson("[{"), Tamsel::JsonParseError);
}

TEST(AutoPrintDataTest, OnlyCsvJsonAndXlsxAreDataFiles)
{
    const TempFolder folder;
    const std::string csv = folder.Write("заказ.CSV", "SKU;Кол-во\r\nA-1;2\r\n");
    const AutoPrintTable table = Tamsel::AutoPrintData::Read(csv);
    EXPECT_EQ(table.Columns, (std::vector<std::string> {"SKU", "Кол-во"}));
    EXPECT_EQ(table.Rows, (std::vector<std::vector<std::string>> {{"A-1", "2"}}));
    // The extension decides, before the content matters: a text file is refused by name.
    EXPECT_EQ(MessageOf([&] { Tamsel::AutoPrintData::Read(folder.Write("заказ.txt", "a")); }),
        "Файл данных должен быть CSV, JSON или XLSX");

    // A workbook of three sheets gives its first, "Товары", with its header row as the columns.
    const fs::path workbook = fs::path(ZQ_TEST_DATA_DIR).parent_path().parent_path() / "data/data/xlsx/libreoffice-goods.xlsx";
    // The sample is copied under a new name with an upper-case extension, which tests that the
    // extension's case does not matter and leaves the shared sample untouched.
    const fs::path copied = fs::path(folder.Path("заказ.XLSX"));
    fs::copy_file(workbook, copied);
    const AutoPrintTable sheet = Tamsel::AutoPrintData::Read(copied.string());
    ASSERT_EQ(sheet.Columns.size(), 10U);
    EXPECT_EQ(sheet.Columns.front(), "Артикул");
    EXPECT_EQ(sheet.Columns.back(), "Вес, кг");
    ASSERT_FALSE(sheet.Rows.empty());
    EXPECT_EQ(sheet.Rows.front().at(0), "A-001");
    EXPECT_EQ(sheet.Rows.front().at(1), "Футболка хлопковая");
    // Two bytes are no whole workbook. The reader has to turn its own failure into this message,
    // which tells the user what to do.
    EXPECT_EQ(MessageOf([&] { Tamsel::AutoPrintData::Read(folder.Write("битая.xlsx", "PK")); }),
        "Не удалось открыть книгу XLSX. Проверьте, открывается ли файл в Excel, и сохраните его как книгу XLSX.");
}

TEST(AutoPrintLabelsTest, EachRowGivesItsQuantityTimesTheCopies)
{
    // Without a quantity column each row counts once, so the number of copies alone decides: three
    // for each of the two rows.
    const AutoPrintTable plain {{"SKU"}, {{"A"}, {"B"}}};
    EXPECT_EQ(AutoPrintLabels::Count(plain, 3).PerRow(), (std::vector<std::int32_t> {3, 3}));

    // 100,000 labels in all is the most a file may give.
    const AutoPrintTable counted {{"SKU", " Кол-Во "}, {{"A", " 2 "}, {"B", "0"}, {"C", "99998"}}};
    const AutoPrintLabels labels = AutoPrintLabels::Count(counted, 1);
    EXPECT_EQ(labels.PerRow(), (std::vector<std::int32_t> {2, 0, 99998}));
    EXPECT_EQ(labels.Total(), 100000);
    EXPECT_EQ(AutoPrintLabels::Count({{"qty"}, {{"100000"}}}, 1).Total(), 100000);
    // Two labels skipped: the first row is done and the empty one is never a source.
    const std::vector<AutoPrintLabels::Remaining> after = labels.After(2);
    // Skipping two labels uses up row 0, and row 1 has quantity 0, so the only entry left is row
    // 2, counted from zero, with all its 99998 labels. This is how a job that stopped midway knows
    // where to go on.
    ASSERT_EQ(after.size(), 1U);
    EXPECT_EQ(after[0].Row, 2U);
    EXPECT_EQ(after[0].Labels, 99998);
}

TEST(AutoPrintLabelsTest, QuantitiesThatAreNoWholeNumberUpTo100000AreRefusedByRow)
{
    // Each bad cell stands in the second data row, and the message counts rows from 1 without the
    // heading. An empty cell is refused, not read as 0 or 1, and a plus sign is not accepted. The
    // message quotes the cell as written.
    for (const char* cell : {"-1", "1.5", "abc", "100001", "+2", ""}) {
        const AutoPrintTable table {{"qty"}, {{"1"}, {cell}}};
        EXPECT_EQ(MessageOf([&] { AutoPrintLabels::Count(table, 1); }),
            "Строка 2: в «Количество» должно быть целое число от 0 до 100000, сейчас «" + std::string(cell) + "».")
            << cell;
    }
    // A zero in one row is allowed, but a file that gives no label at all is refused, whatever the
    // number of copies.
    EXPECT_EQ(MessageOf([] { AutoPrintLabels::Count({{"Количество"}, {{"0"}, {"0"}}}, 5); }),
        "Количество во всех строках — 0.");
    // The copies multiply the quantities before the limit is checked: 50000 × 2 + 1 × 2 = 100002.
    // Each cell alone would be within its range.
    EXPECT_EQ(MessageOf([] { AutoPrintLabels::Count({{"копий"}, {{"50000"}, {"1"}}}, 2); }),
        "Больше 100 000 этикеток в одном файле. Разделите файл.");
}

TEST(AutoPrintLabelsTest, ARowFillsOnlyTheColumnsTheLabelUses)
{
    using Orvane::Core::RowFill;
    Json label = AutoPrintLabel::Document(40, 30);
    // A field no element uses needs no column.
    label["variables"].push_back(
        {{"id", TestSupport::Guid(101)}, {"name", "Цена"}, {"kind", "column"}, {"column", "Price"}, {"sample", "0"}});
    const auto document = std::make_shared<const Json>(std::move(label));
    // The only complaint is about the column that an element really uses. "Price" is missing as
    // well but is not reported, since its field is bound to nothing on the label.
    EXPECT_EQ(RowFill::Unfilled(*document, std::vector<std::string> {"Name"}), "Нет столбца «SKU».");
    const AutoPrintTable table {{"Name", AutoPrintLabel::Column}, {{"x", "B-7"}, {"y"}}};
    EXPECT_EQ(RowFill::Unfilled(*document, table.Columns), std::nullopt);
    const auto filled = RowFill::Fill(document, table.Columns, table.Rows[0]);
    // The filled document is searched as text, so the test does not depend on which member the
    // value was put into.
    EXPECT_NE(Orvane::Core::CompactText(*filled).find("B-7"), std::string::npos);
    // A short row leaves the field empty, not missing.
    EXPECT_NO_THROW(RowFill::Fill(document, table.Columns, table.Rows[1]));
}

namespace {

class AutomationRequestsTest : public testing::Test {
protected:
    // What the server handed to one print. The comparison operator lets a test check all calls and
    // their order at once.
    struct Call {
        std::string label, data, printer;
        std::int32_t copies;
        std::optional<std::string> jobId;
        friend bool operator==(const Call&, const Call&) = default;
    };

    // One call works through the requests that are waiting and then returns, so a test writes its
    // requests first and reads the results afterwards.
    void Serve()
    {
        AutomationRequests::Serve([this](const std::string& label, const std::string& data, const std::string& printer,
                                      std::int32_t copies, const std::optional<std::string>& jobId) {
            calls.push_back({label, data, printer, copies, jobId});
            return answer;
        });
    }

    std::string Request(const std::string& name, const std::string& text) const { return root.requests.Write(name, text); }
    std::string ResultOf(const std::string& id) const { return TempFolder::Read(root.requests.Path(id + ".result.json")); }

    AutomationRoot root;
    std::vector<Call> calls;
    // The answer each print gives unless a test sets another one before it serves.
    AutoPrintResult answer = AutoPrintResult::Of(0, "Отправлено на печать: 2 этикетки.", 2);
};

}

TEST_F(AutomationRequestsTest, EveryWaitingOrTakenRequestIsPrintedAnsweredAndRemoved)
{
    // The first request has every member, and its "at" is accepted without reaching the print. The
    // second was already taken but never answered, so it is served as well; it has no copies and
    // no job id, so it gets 1 and the id from its file name, "b2".
    Request("a1.request.json", R"({"ziver":"/l.ov","data":"/d.csv","printer":"P","copies":2,"jobId":"J","at":1})");
    Request("b2.request.json.taken", R"({"ziver":"/m.ov","data":"/e.csv","printer":"Q"})");
    // Neither a withdrawn request nor a result file may be served as a request, although both lie
    // in the same folder.
    Request("c3.request.json.withdrawn", R"({"ziver":"/n.ov"})");
    Request("d4.result.json", "{}");
    Serve();
    EXPECT_EQ(calls, (std::vector<Call> {{"/l.ov", "/d.csv", "P", 2, "J"}, {"/m.ov", "/e.csv", "Q", 1, "b2"}}));
    // The answer is compact JSON with its members in this fixed order. It is compared as text, so
    // a change in the order or spacing fails here.
    EXPECT_EQ(ResultOf("a1"), R"({"code":0,"message":"Отправлено на печать: 2 этикетки.","labels":2})");
    EXPECT_EQ(ResultOf("b2"), ResultOf("a1"));
    // A request left in place would be served again in the next pass and might print twice.
    for (const char* gone : {"a1.request.json", "a1.request.json.taken", "b2.request.json.taken"}) {
        EXPECT_FALSE(fs::exists(root.requests.Path(gone))) << gone;
    }
    EXPECT_TRUE(fs::exists(root.requests.Path("c3.request.json.withdrawn")));
}

TEST_F(AutomationRequestsTest, AnUnreadableRequestIsAnsweredWithCode1)
{
    // Four ways to be unreadable: no object at the top, a number written as a string, JSON that
    // breaks off, and a string member that holds a number. The caller is waiting for a result
    // file, so each still gets one.
    Request("a1.request.json", "[1]");
    Request("b2.request.json", R"({"ziver":"/l.ov","copies":"2"})");
    Request("c3.request.json", "{");
    Request("d4.request.json", R"({"printer":7})");
    Serve();
    // A request that cannot be read must not reach the print with half of its values.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(ResultOf("a1"), R"({"code":1,"message":"Запрос не прочитан: пустой запрос","labels":0})");
    EXPECT_EQ(ResultOf("b2"), R"({"code":1,"message":"Запрос не прочитан: «copies» должно быть целым числом","labels":0})");
    // Only the start is compared here, because the rest is the JSON parser's own wording.
    EXPECT_NE(ResultOf("c3").find(R"({"code":1,"message":"Запрос не прочитан: )"), std::string::npos);
    EXPECT_EQ(ResultOf("d4"), R"({"code":1,"message":"Запрос не прочитан: «printer» должно быть строкой","labels":0})");
}

// A null member is a missing one: each takes its default.
TEST_F(AutomationRequestsTest, NullMembersTakeTheirDefaults)
{
    // The empty texts do reach the print, and it is the print that has to refuse them. Only the
    // number of copies and the job id get a value here: 1 and the id from the file name.
    Request("e5.request.json", R"({"ziver":null,"data":null,"printer":null,"copies":null,"jobId":null})");
    Serve();
    EXPECT_EQ(calls, (std::vector<Call> {{"", "", "", 1, "e5"}}));
    EXPECT_EQ(ResultOf("e5"), R"({"code":0,"message":"Отправлено на печать: 2 этикетки.","labels":2})");
}

// Copies that no 32-bit integer holds are unreadable, whatever width the JSON number has.
TEST_F(AutomationRequestsTest, CopiesBeyondA32BitIntegerAreUnreadable)
{
    const std::string unreadable = R"({"code":1,"message":"Запрос не прочитан: «copies» должно быть целым числом","labels":0})";
    // The first two lie one outside the 32-bit range at each end. The next are 2^63, 2^64 − 1 and
    // 2^64 + 1: a careless narrowing would turn the last into 1 and print one copy. 2.5 is
    // refused, not rounded.
    const std::vector<std::string> copies = {
        "2147483648", "-2147483649", "9223372036854775808", "18446744073709551615", "18446744073709551617", "2.5"};
    for (std::size_t i = 0; i < copies.size(); ++i) {
        SCOPED_TRACE(copies[i]);
        const std::string id = "c" + std::to_string(i);
        Request(id + ".request.json", R"({"ziver":"/l.ov","copies":)" + copies[i] + "}");
        // Each pass answers the one request written just before it, since the earlier ones are
        // already removed.
        Serve();
        EXPECT_EQ(ResultOf(id), unreadable);
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(AutomationRequestsTest, AResultWithoutMessageLeavesTheKeyOut)
{
    // A result may come without a message. The key is then left out, not written as null or as
    // empty text.
    answer = AutoPrintResult::Of(4, std::nullopt);
    // An empty object is a readable request, unlike a list: every member takes its default, and
    // the print is called.
    Request("a1.request.json", R"({})");
    Serve();
    EXPECT_EQ(calls, (std::vector<Call> {{"", "", "", 1, "a1"}}));
    EXPECT_EQ(ResultOf("a1"), R"({"code":4,"labels":0})");
}

TEST(AutoPrintSettingsTest, SettingsRoundTripAndDamagedFilesGiveTheDefaults)
{
    const AutomationRoot root;
    // With no file yet the defaults are returned, and nothing is thrown.
    EXPECT_EQ(Tamsel::AutoPrintSettings::Read(), Tamsel::AutoPrintSettings {});
    const Tamsel::AutoPrintSettings settings {true, "/папка", "/этикетка.ov", "XP-365B"};
    settings.Write();
    const std::string path = Tamsel::Paths::At("runtime/profile/autoprint.json");
    EXPECT_EQ(TempFolder::Read(path), R"({"enabled":true,"folder":"/папка","ziver":"/этикетка.ov","printer":"XP-365B"})");
    EXPECT_EQ(Tamsel::AutoPrintSettings::Read(), settings);
    for (const char* damaged : {"{", "[]", R"({"enabled":"yes"})", R"({"folder":1})"}) {
        // The stream is a temporary, so it is closed at the end of the statement and the text is
        // on disk before it is read. One member of the wrong type makes the whole file count as
        // damaged: no other member is taken from it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
        EXPECT_EQ(Tamsel::AutoPrintSettings::Read(), Tamsel::AutoPrintSettings {}) << damaged;
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << R"({"enabled":true})";
    // A missing member is no damage: it takes its own default, and the members that are there keep
    // their values.
    EXPECT_EQ(Tamsel::AutoPrintSettings::Read(), (Tamsel::AutoPrintSettings {true, "", "", ""}));

    // Only a file shorter than 65,536 bytes is read: a longer one is never written, the old one stays.
    const std::size_t frame = std::string(R"({"enabled":true,"folder":"","ziver":"","printer":""})").size();
    Tamsel::AutoPrintSettings longest {true, std::string(65'535 - frame, 'a'), "", ""};
    longest.Write();
    EXPECT_EQ(fs::file_size(path), 65'535U);
    EXPECT_EQ(Tamsel::AutoPrintSettings::Read(), longest);
    Tamsel::AutoPrintSettings tooLong = longest;
    tooLong.Folder += "a";
    // One more letter would make 65,536 bytes. Writing has to refuse it, because the next read
    // would take the file for damaged and silently return the defaults.
    EXPECT_THROW(tooLong.Write(), Tamsel::TamselError);
    EXPECT_EQ(Tamsel::AutoPrintSettings::Read(), longest);
}

// What is still to choose comes first, in its order; then the loop's latest event, "Включено" without one.
TEST(AutoPrintSettingsTest, TheStatusLineNamesWhatIsMissingBeforeTheLoopsEvent)
{
    const TempFolder folder;
    const std::string label = folder.Write("этикетка.ov", "{}");
    using Tamsel::AutoPrintStatus;
    struct Case {
        Tamsel::AutoPrintSettings settings;
        AutoPrintStatus status;
        AutoPrintStatus line;
    };
    const AutoPrintStatus printed {"Включено · последний файл: a.csv, 1 этикетка, 09:07", false};
    const AutoPrintStatus gone {"Принтер «XP» недоступен. Файлы остаются в очереди.", true};
    // Each row gives the settings, the loop's latest event and the line expected. Switched off,
    // the line is empty even after an error. The missing choices come in the order folder, label,
    // label file, printer, so the row with a lost label file and no printer names only the file.
    // With everything chosen, the event passes through unchanged.
    const std::vector<Case> cases {
        {{false, "/п", label, "XP"}, gone, {}},
        {{true, "", "", ""}, printed, {"Выберите папку.", true}},
        {{true, "/п", "", ""}, printed, {"Выберите этикетку.", true}},
        {{true, "/п", folder.Path("нет.ov"), ""}, printed, {"Файл этикетки не найден. Выберите этикетку заново.", true}},
        {{true, "/п", label, ""}, printed, {"Выберите принтер этикеток.", true}},
        {{true, "/п", label, "XP"}, {}, {"Включено", false}},
        {{true, "/п", label, "XP"}, printed, printed},
        {{true, "/п", label, "XP"}, gone, gone},
    };
    for (const Case& check : cases) {
        EXPECT_EQ(Tamsel::AutoPrintSettingsLine::Of(check.settings, check.status), check.line) << check.line.Text;
    }

    int told = 0;
    Tamsel::AutoStatusLine line([&told] { ++told; });
    line.Show(gone);
    line.Show(gone);
    line.Show({gone.Text, false});
    // The first call tells the listener, the identical second one does not, and the third does,
    // because a change of the error flag alone counts as a new line even when the text is the
    // same.
    EXPECT_EQ(told, 2);
    EXPECT_EQ(line.Current(), (AutoPrintStatus {gone.Text, false}));
}

namespace {

using namespace ZiverPrinterRouteTestSupport;

// A label printer queue "XP" in a fake spooler, 40 × 30 mm labels.
class AutoPrintFileTest : public testing::Test {
protected:
    AutoPrintFileTest()
    {
        const PrinterDescription printer = Printer("XP", "Xprinter XP-365B");
        catalog->printers = {printer};
        Orvane::Platform::SpoolerQueue queue;
        queue.Name = "XP";
        queue.DeviceUri = "usb://Xprinter/XP-365B";
        spooler->queues = {queue};
        // The targets are built anew at each print, and the label size is read through the
        // captured pointer. A test can therefore change the two size fields after the fixture is
        // built. The second printer, "Офисный", has no saved profile, so it counts as not set up
        // for labels.
        printing.Targets = [printer, this] {
            std::vector<Tamsel::PrintTarget> targets {Tamsel::PrintTarget({.Printer = printer, .Direct = true,
                .Saved = AutoPrintLabel::Profile(ziverWidthMm, ziverHeightMm, true)})};
            targets.push_back(Tamsel::PrintTarget({.Printer = Printer("Office", "Офисный")}));
            return targets;
        };
        // Each print gets a new transport, but they all lead to the one fake spooler, which keeps
        // the record of the calls.
        printing.Transport = [this] { return std::make_shared<Tamsel::SpoolerRawTransport>(spooler); };
        printing.Catalog = catalog;
        // Work meant for the user interface thread runs at once on the calling thread, and waiting
        // takes no time, so a print is finished when its call returns.
        printing.OnUi = [](const std::function<void()>& work) { work(); };
        printing.Sleep = [](std::chrono::system_clock::duration) {};
        AutoPrintLabel::Write(label, AutoPrintLabel::Document(40, 30, false));
    }

    // Without a job id of its own a test uses "job-1" each time. A second call is then the same
    // job asked again, not a new print; a test that wants a new one has to pass another id.
    AutoPrintResult Print(const std::string& data, const std::string& printer = "XP", std::int32_t copies = 1,
        const std::optional<std::string>& jobId = std::string("job-1"))
    {
        return AutoPrintFile::Print(printing, label, data, printer, copies, jobId);
    }

    // Counts the recorded calls whose text begins with "StartJob", which shows whether a repeated
    // request was really sent again.
    std::size_t Jobs() const
    {
        std::size_t jobs = 0;
        for (const std::string& call : spooler->Recorded().calls) {
            jobs += call.rfind("StartJob", 0) == 0 ? 1 : 0;
        }
        return jobs;
    }

    const Tamsel::ProgramServices services;
    // The label size of the printer's profile.
    double ziverWidthMm = 40;
    double ziverHeightMm = 30;
    AutomationRoot root;
    const TempFolder folder;
    // Built from the folder's path, so it has to be declared after the folder.
    const std::string label = folder.Path("этикетка.ov");
    std::shared_ptr<FakePrintSpooler> spooler = std::make_shared<FakePrintSpooler>();
    std::shared_ptr<FakeCatalog> catalog = std::make_shared<FakeCatalog>();
    Tamsel::AutoPrintPrinting printing;
};

}

TEST_F(AutoPrintFileTest, ChecksComeFirstInTheirOrderAndWriteNoJob)
{
    const std::string data = folder.Write("заказ.csv", "SKU\r\nA-1\r\n");
    const std::string empty = folder.Write("пусто.csv", "SKU\r\n");
    const std::string other = folder.Write("другие.csv", "Name\r\nx\r\n");
    struct Case {
        std::string label, data, printer;
        std::int32_t copies;
        std::int32_t code;
        std::string message;
    };
    // Where a row has one fault only, it shows its message and code: 1 for the number of copies, 2
    // for a label or data file that is missing or unreadable, 3 for the content of the data, 4 for
    // the printer. The allowed copies run from 1 to 1000, so 0 and 1001 are the nearest refused
    // values.
    const std::vector<Case> cases {
        {"", data, "XP", 1, 2, "Не выбран файл этикетки. Выберите этикетку в «Настройках»."},
        {folder.Path("нет.ov"), data, "XP", 1, 2, "Нет файла этикетки «нет.ov». Проверьте путь."},
        {label, folder.Path("нет.csv"), "XP", 1, 2, "Нет файла данных «нет.csv». Проверьте путь."},
        {label, data, "XP", 0, 1, "Копий — от 1 до 1000."},
        {label, data, "XP", 1001, 1, "Копий — от 1 до 1000."},
        {folder.Write("битая.ov", "{"), data, "XP", 1, 2, "Файл не читается: "},
        {label, empty, "XP", 1, 3, "В файле данных нет строк."},
        {label, other, "XP", 1, 3, "Нет столбца «SKU»."},
        {label, data, "Нет такого", 1, 4, "Принтер «Нет такого» не найден. Выберите принтер этикеток."},
        {label, data, "Офисный", 1, 4,
            "Принтер «Офисный» не настроен как принтер этикеток. Выберите принтер этикеток в «Принтерах»."},
    };
    for (const Case& check : cases) {
        const AutoPrintResult result = AutoPrintFile::Print(printing, check.label, check.data, check.printer, check.copies, "j");
        EXPECT_EQ(result.Code, check.code) << check.message;
        // Only the beginning is compared, because the message for the broken label goes on with
        // the details of the reading error.
        EXPECT_EQ(result.Message.value_or("").substr(0, check.message.size()), check.message);
        EXPECT_EQ(result.Labels, 0);
    }
    EXPECT_EQ(Jobs(), 0U);
    // No record of the job may remain after a refusal. With one, the corrected file under the same
    // job id could be taken for a job already known.
    EXPECT_FALSE(fs::exists(AutoPrintFiles::JobRecordPath("j")));
}

TEST_F(AutoPrintFileTest, AFilePrintsOnceUnderItsJobAndChangedDataIsRefused)
{
    // The quantities 2 and 1 times two copies give 4 + 2 = 6 labels. All six go into one spooler
    // job, and Through counts up to the last of them.
    const std::string data = folder.Write("заказ.csv", "SKU;Количество\r\nA-1;2\r\nB-2;1\r\n");
    const AutoPrintResult printed = Print(data, "Xprinter XP-365B", 2);
    EXPECT_EQ(printed.Code, 0);
    EXPECT_EQ(printed.Message, "Отправлено на печать: 6 этикеток. Принтер: «Xprinter XP-365B».");
    EXPECT_EQ(printed.Labels, 6);
    EXPECT_EQ(printed.Through, 6);
    EXPECT_FALSE(printed.Uncertain);
    // Asked by its display name: the key of the request differs from the one printed.
    EXPECT_TRUE(printed.RequestedInput);
    EXPECT_NE(printed.Input, printed.RequestedInput);
    EXPECT_EQ(Jobs(), 1U);

    // The same job with the same data returns the stored outcome, equal in every field, and sends
    // nothing. This holds for the display name and for the queue name, since both lead to the same
    // printer.
    EXPECT_EQ(Print(data, "Xprinter XP-365B", 2), printed);
    EXPECT_EQ(Print(data, "XP", 2), printed);
    EXPECT_EQ(Jobs(), 1U);

    // The file is overwritten under the same path and job id. The repeated request no longer
    // matches what was printed, so it is refused rather than answered with the old outcome or
    // printed anew.
    folder.Write("заказ.csv", "SKU;Количество\r\nA-1;3\r\n");
    const AutoPrintResult changed = Print(data, "XP", 2);
    EXPECT_EQ(changed.Code, 3);
    EXPECT_EQ(changed.Message, "Данные изменились. Повторите действие");
    EXPECT_EQ(Jobs(), 1U);
}

namespace {

// The stored label whose text and EAN-13 are bound to the columns "Название" and "EAN", its
// barcode alone below the text and with modules of 3 printer dots, for a reader to be sure of it.
std::string AutoPrintBoundLabel(const TempFolder& folder)
{
    Json label = Orvane::Core::StrictJson::ParseDocument(TestSupport::ReadFile(
        (fs::path(ZQ_TEST_DATA_DIR).parent_path().parent_path() / "core/data/documents/valid-label.json").string()));
    Json& elements = label["elements"];
    Json ean = elements[6];
    // With 0.375 mm for a module, the 95 modules of an EAN-13 take about 35.6 mm, which leaves
    // room for the quiet zones within the 54 mm of the element.
    ean.update({{"xMM", 2}, {"yMM", 12}, {"widthMM", 54}, {"heightMM", 24}, {"barcodeUseCustomSize", true},
        {"barcodeBarWidthMM", 0.375}});
    // Only the first two elements and the changed barcode stay, so nothing else on the label can
    // lie over the bars.
    elements = Json::array({elements[0], elements[1], ean});
    const std::string path = folder.Path("Молоко.ov");
    AutoPrintLabel::Write(path, label);
    return path;
}

}

TEST_F(AutoPrintFileTest, EachLabelShowsItsOwnRowsBoundValuesAndAnUnboundableLabelIsRefused)
{
    // The printer's profile has to match the size of this label, and it is read at the time of the
    // print, so the two fields are set first.
    ziverWidthMm = 58;
    ziverHeightMm = 40;
    const std::string bound = AutoPrintBoundLabel(folder);
    const std::string data = folder.Write("заказ.csv", "Название;EAN;Количество\r\nКефир;4607004650642;2\r\n"
                                                        "Сыр;4601234567893;1\r\nЧай;4820000000017;1\r\n");
    const AutoPrintResult printed = AutoPrintFile::Print(printing, bound, data, "XP", 1, "bound");
    ASSERT_EQ(printed.Code, 0) << printed.Message.value_or("");
    EXPECT_EQ(printed.Message, "Отправлено на печать: 4 этикетки. Принтер: «Xprinter XP-365B».");
    const Orvane::Print::ZiverPrinterProfile profile = AutoPrintLabel::Profile(58, 40, true);
    std::vector<std::string> eans;
    // This reads back what the printer would have received. Equal labels may be sent as one bitmap
    // with a number of copies, so each bitmap is counted as often as it is to be printed: two for
    // the first row, then one for each of the others.
    for (const LabelJobReading::TsplLabel& sent : LabelJobReading::TsplLabels(spooler->Recorded().written)) {
        const Orvane::Print::MonoRaster raster
            = LabelJobReading::TsplBitmap(sent.Job, profile.WidthDots(), profile.TsplBitmapOneIsBlack());
        for (std::int32_t copy = 0; copy < sent.Copies; ++copy) {
            eans.push_back(LabelJobReading::ReadBack(raster, ZXing::BarcodeFormat::EAN13));
        }
    }
    EXPECT_EQ(eans, (std::vector<std::string> {"4607004650642", "4607004650642", "4601234567893", "4820000000017"}));

    // Here the column for the barcode is missing. The refusal names both the column and the object
    // bound to it, and the job count stays at the one print from before.
    const std::string without = folder.Write("без EAN.csv", "Название\r\nКефир\r\n");
    const AutoPrintResult refused = AutoPrintFile::Print(printing, bound, without, "XP", 1, "unbound");
    EXPECT_EQ(refused.Code, 3);
    EXPECT_EQ(refused.Message, "Нет столбца «EAN» для объекта «EAN-13».");
    EXPECT_EQ(Jobs(), 1U);
}

// A queue set up in a settings file that no longer reads is as unset as one never set up; the
// answer says why, and where the file went.
TEST_F(AutoPrintFileTest, ASettingsFileThatDoesNotReadIsNamedInTheUnsetPrintersAnswer)
{
    const std::string data = folder.Write("заказ.csv", "SKU\r\nA-1\r\n");
    // The comma before the closing brace makes this invalid JSON, so the store cannot read it.
    const std::string settings = folder.Write("printer-settings.json", R"({"version":1,"printers":{},})");
    printing.SetAsideDamagedSettings = [&settings] { return Tamsel::PrinterSettingsStore(settings).SetAsideDamaged(); };
    const AutoPrintResult refused = Print(data, "Офисный");
    EXPECT_EQ(refused.Code, 4);
    const std::string unset = "Принтер «Офисный» не настроен как принтер этикеток: файл настроек принтеров повреждён и отложен как «";
    const std::string message = refused.Message.value_or("");
    ASSERT_TRUE(message.starts_with(unset)) << message;
    // The message holds the new path between the quotation marks. The part after the known
    // beginning is cut out up to the closing mark, so the test can open the file without knowing
    // the end of its name.
    const std::string aside = message.substr(unset.size(), message.find("»", unset.size()) - unset.size());
    EXPECT_TRUE(aside.starts_with(settings + ".damaged-")) << aside;
    // The damaged file is moved with its content unchanged, so the user can still recover the
    // settings from it.
    EXPECT_EQ(TempFolder::Read(aside), R"({"version":1,"printers":{},})");
    EXPECT_TRUE(message.ends_with("». Настройте принтер этикеток заново в «Принтерах».")) << message;
    EXPECT_FALSE(fs::exists(settings));

    // Once set aside, the queue is simply not set up.
    EXPECT_EQ(Print(data, "Офисный", 1, "job-2").Message,
        "Принтер «Офисный» не настроен как принтер этикеток. Выберите принтер этикеток в «Принтерах».");
    EXPECT_EQ(Jobs(), 0U);
}

TEST_F(AutoPrintFileTest, ARefusedBatchIsAPrinterProblemThatPrintedNothing)
{
    const std::string data = folder.Write("заказ.csv", "SKU\r\nA-1\r\nB-2\r\n");
    // From here on the spooler refuses to start a job, so not a single label can have gone out.
    spooler->Fail(FakePrintSpooler::Step::StartJob);
    const AutoPrintResult refused = Print(data);
    // Code 4 without an interruption is what Retry accepts. If the refusal were marked as
    // interrupted, the file would go to the errors although nothing was printed.
    EXPECT_EQ(refused.Code, 4) << refused.Message.value_or("");
    EXPECT_FALSE(refused.Interrupted);
    EXPECT_TRUE(AutoPrintFiles::Retry(refused));
    EXPECT_EQ(refused.Through, 0);

    // The retry resumes the same job and prints it whole.
    spooler->Fail(FakePrintSpooler::Step::StartJob, false);
    // The job id is "job-1" again. A refused attempt must not count as the job's outcome, or this
    // call would only repeat the refusal; instead both labels are printed.
    const AutoPrintResult printed = Print(data);
    EXPECT_EQ(printed.Code, 0) << printed.Message.value_or("");
    EXPECT_EQ(printed.Through, 2);
}

namespace {

// A label with a counter and, with codes, a marking code of the store's product, over the data
// root's two stores.
class AutoPrintNumberedTest : public AutoPrintFileTest {
protected:
    // The name here means this class's own code store services, which hide the base class's member
    // of the same name.
    AutoPrintNumberedTest() { printing.CodeStore = &services; }
    ~AutoPrintNumberedTest() override
    {
        // The stores lie at fixed paths in the data root, so their contents would carry over: the
        // next test would start with a higher number and with codes left over. This body runs
        // before the members are destroyed, so the profile folder is already free of these files
        // when the base class removes it.
        for (const char* file : {"honest-codes.json", "honest-codes.json.previous", "honest-codes.json.lock",
                 "field-counters.json", "field-counters.json.previous", "field-counters.json.lock"}) {
            fs::remove(Tamsel::Paths::At(std::string("runtime/profile/") + file));
        }
        fs::remove_all(Tamsel::Paths::At("runtime/profile/print-jobs"));
        fs::remove_all(Tamsel::Paths::At("runtime/profile/reprint-labels"));
    }

    // Both ends are included: Import(1, 2) brings two codes and Import(3, 5) three more. The codes
    // must be distinct for the counts below to hold.
    void Import(int first, int last) const
    {
        std::vector<std::string> lines;
        for (int n = first; n <= last; ++n) {
            lines.push_back(CodeStoreTests::StoreCodeText(n));
        }
        store.Import("codes.txt", lines, {});
    }
    std::size_t Free() const { return store.FreeKeys(CodeStoreTests::StoreGtin, false).size(); }
    // Reads the number the next label would get without taking it, so a test can ask as often as
    // it likes. The counter is the second variable of the numbered label.
    std::int64_t NextNumber() const
    {
        return Tamsel::FieldCounterStore::OfProfile().Shown(AutoPrintLabel::Numbered(40, 30)["variables"][1]);
    }

    // The order matters: the services refer to the vault and the rules, and the store is built
    // with the services.
    CodeStoreTests::FramingVault vault;
    CodeStoreTests::Gs1Rules rules;
    Tamsel::HonestCodeStore::Services services {vault, rules, nullptr, [] { return std::string("PC-1"); }};
    Tamsel::HonestCodeStore store {Tamsel::HonestCodeStore::DefaultPath(), services};
};

}

// Every label takes the next number; the job asked again reports its outcome and takes none.
TEST_F(AutoPrintNumberedTest, CountersAreTakenPerLabelAndOnlyOncePerJob)
{
    AutoPrintLabel::Write(label, AutoPrintLabel::Numbered(40, 30));
    const std::string data = folder.Write("заказ.csv", "SKU;Количество\r\nA-1;2\r\nB-2;1\r\n");
    const AutoPrintResult printed = Print(data, "XP", 1, "numbered");
    ASSERT_EQ(printed.Code, 0) << printed.Message.value_or("");
    EXPECT_EQ(printed.Labels, 3);
    // Three labels took 1, 2 and 3, so 4 is next.
    EXPECT_EQ(NextNumber(), 4);
    // Three distinct labels, none sent as copies of another.
    EXPECT_EQ(LabelJobReading::TsplLabels(spooler->Recorded().written).size(), 3U);
    // Asked again, the job answers from its record. A new job id takes numbers of its own, 4 to 6,
    // which moves the next number to 7.
    EXPECT_EQ(Print(data, "XP", 1, "numbered"), printed);
    EXPECT_EQ(NextNumber(), 4);
    EXPECT_EQ(Print(data, "XP", 1, "another").Code, 0);
    EXPECT_EQ(NextNumber(), 7);
}

// Too few codes: code 6, retried with nothing taken; once codes are there the same job prints.
TEST_F(AutoPrintNumberedTest, ACodeShortageTakesNothingAndIsRetriedUntilTheCodesAreThere)
{
    AutoPrintLabel::Write(label, AutoPrintLabel::Numbered(40, 30, CodeStoreTests::StoreGtin));
    Import(1, 2);
    const std::string data = folder.Write("заказ.csv", "SKU;Количество\r\nA-1;3\r\n");
    // The job needs a code for each of its three labels, and there are two. It is refused as a
    // whole and not printed as far as the codes go, which is why both codes stay free and the
    // counter still shows 1.
    const AutoPrintResult short_ = Print(data, "XP", 1, "coded");
    EXPECT_EQ(short_.Code, 6) << short_.Message.value_or("");
    EXPECT_TRUE(short_.Message.value_or("").starts_with("Нужно 3 кодов, есть 2")) << short_.Message.value_or("");
    // The message has to fit on one line, as it does in the log and in the status.
    EXPECT_EQ(short_.Message.value_or("").find('\n'), std::string::npos);
    EXPECT_TRUE(AutoPrintFiles::Retry(short_));
    EXPECT_EQ(Jobs(), 0U);
    EXPECT_EQ(Free(), 2U);
    EXPECT_EQ(NextNumber(), 1);

    // Three more codes make five. The three labels use three of them and leave two, and their
    // numbers 1 to 3 move the counter to 4. The refused attempt therefore cost no number.
    Import(3, 5);
    const AutoPrintResult printed = Print(data, "XP", 1, "coded");
    ASSERT_EQ(printed.Code, 0) << printed.Message.value_or("");
    EXPECT_EQ(Free(), 2U);
    EXPECT_EQ(NextNumber(), 4);
    // The run's hold on its codes ended with it.
    const std::string jobs = Tamsel::Paths::At("runtime/profile/print-jobs");
    // The folder may be missing or empty. An entry left in it would mean that codes are still held
    // for a run that has ended.
    EXPECT_TRUE(!fs::exists(jobs) || fs::is_empty(jobs));
}

// A batch the spooler refuses printed nothing: its numbers and codes go back for the retry.
TEST_F(AutoPrintNumberedTest, ARefusedBatchGivesBackItsNumbersAndCodes)
{
    AutoPrintLabel::Write(label, AutoPrintLabel::Numbered(40, 30, CodeStoreTests::StoreGtin));
    Import(1, 4);
    const std::string data = folder.Write("заказ.csv", "SKU\r\nA-1\r\nB-2\r\n");
    spooler->Fail(FakePrintSpooler::Step::StartJob);
    // By the time the spooler refuses, the numbers and codes for both labels have been taken. They
    // are returned only because it is certain that nothing was printed.
    const AutoPrintResult refused = Print(data);
    EXPECT_EQ(refused.Code, 4) << refused.Message.value_or("");
    EXPECT_FALSE(refused.Interrupted);
    EXPECT_EQ(Free(), 4U);
    EXPECT_EQ(NextNumber(), 1);

    spooler->Fail(FakePrintSpooler::Step::StartJob, false);
    EXPECT_EQ(Print(data).Code, 0);
    // The retry takes two of the four codes and the numbers 1 and 2, with no gap left by the
    // refused attempt.
    EXPECT_EQ(Free(), 2U);
    EXPECT_EQ(NextNumber(), 3);
}

// The barcode check answers as a quiet print does: an error stops the file with the check's text
// before a number or code is taken; warnings alone let it print.
TEST_F(AutoPrintNumberedTest, ABarcodeErrorStopsThePrintBeforeANumberOrCodeIsTaken)
{
    Json coded = AutoPrintLabel::Numbered(40, 30, CodeStoreTests::StoreGtin);
    // The Data Matrix reaches 8 mm past the right edge.
    coded["elements"][1]["xMM"] = 20;
    AutoPrintLabel::Write(label, coded);
    Import(1, 4);
    const std::string data = folder.Write("заказ.csv", "SKU\r\nA-1\r\nB-2\r\n");
    const AutoPrintResult stopped = Print(data, "XP", 1, "checked");
    // Code 3 puts the fault in the content, so waiting would not help and the file is not retried.
    // The message names the label and the object, so the user knows what to move.
    EXPECT_EQ(stopped.Code, 3);
    EXPECT_EQ(stopped.Message, "Печать и экспорт недоступны. Исправьте перечисленные ниже ошибки. "
                               "Этикетка 1: «КМ»: Штрихкод обрезан правым краем этикетки");
    EXPECT_FALSE(AutoPrintFiles::Retry(stopped));
    EXPECT_EQ(Jobs(), 0U);
    EXPECT_EQ(Free(), 4U);
    EXPECT_EQ(NextNumber(), 1);

    // A frame in a Code 128's quiet zone is only a warning: the labels print.
    ziverWidthMm = 100;
    ziverHeightMm = 60;
    Json warned = AutoPrintLabel::Numbered(100, 60, CodeStoreTests::StoreGtin);
    warned["elements"][0]["heightMM"] = 5;
    warned["elements"].push_back(PreflightTests::Code128(4, 5, 20));
    warned["elements"].push_back(PreflightTests::Element(5, "rectangle", "Рамка", 5.5, 22, 2, 5));
    AutoPrintLabel::Write(label, warned);
    Json filled = warned;
    // The check needs a real value in the marking code. Code 9 was not imported, so this copy of
    // the label takes nothing from the store.
    filled["elements"][1]["barcodeValue"] = CodeStoreTests::StoreCodeText(9);
    const auto findings = *Tamsel::BarcodePreflight::Issues(std::make_shared<const Json>(filled), 203);
    // Without a finding the next check would hold for an empty list and prove nothing. With it,
    // the label is known to have warnings, none of which blocks the print.
    ASSERT_FALSE(findings.empty());
    EXPECT_TRUE(std::none_of(findings.begin(), findings.end(), &Tamsel::OutputIssues::Blocks));
    const AutoPrintResult printed = Print(data, "XP", 1, "warned");
    ASSERT_EQ(printed.Code, 0) << printed.Message.value_or("");
    // The stopped print took nothing, so this one starts from four codes and number 1: two labels
    // leave two codes and make 3 the next number.
    EXPECT_EQ(Free(), 2U);
    EXPECT_EQ(NextNumber(), 3);
}
