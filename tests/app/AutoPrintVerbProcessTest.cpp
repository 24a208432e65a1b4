// The print verb end to end with the real program: `ziver-quorin print` as a child process starts
// the serving copy, which prints through a private cupsd raw queue to a socket listener; the job's
// TSPL labels are read back, and every exit code the verb gives is checked with its text.
#include "appcore/output/FieldCounterStore.h"
#include "support/AutoPrintLabel.h"
#include "support/AutoPrintProgram.h"
#include "support/CupsServerTest.h"
#include "support/LabelJobReading.h"
#include "support/TcpByteListener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr const char* VerbQueue = "label58";
constexpr const char* VerbExample = "Пример: ziver-quorin print --ziver \"Товар 58x40.ov\" --data \"заказ.csv\" "
                                    "--printer \"Xprinter XP-365B\" [--copies 2]";
// The first verb waits for the program to start and for its first 2 s tick.
constexpr auto VerbLimit = 90s;

class AutoPrintVerbProcessTest : public CupsServerTest {
protected:
    void SetUp() override
    {
        CupsServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        Server().AddQueue(VerbQueue, listener.SocketUri());
        AutoPrintLabel::SavePrinter(program.Root(), VerbQueue, profile);
        AutoPrintLabel::Write(label, AutoPrintLabel::Document(58, 40));
    }
    void TearDown() override
    {
        program.StopServing();
        if (!IsSkipped()) {
            Server().RemoveQueue(VerbQueue);
        }
    }

    AutoPrintProgram::Outcome Print(const std::vector<std::string>& arguments) const
    {
        return program.Print(arguments, VerbLimit);
    }

    // The request and result files left in the automation folder. The serving copy deletes a taken
    // request just after writing its result, which the verb may already have read: a moment is allowed.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> names;
        for (int attempt = 0; attempt < 50; ++attempt) {
            names.clear();
            for (const auto& entry : std::filesystem::directory_iterator(program.Root() + "/runtime/profile/automation")) {
                if (entry.is_regular_file()) {
                    names.push_back(entry.path().filename().string());
                }
            }
            if (names.empty()) {
                break;
            }
            std::this_thread::sleep_for(100ms);
        }
        return names;
    }

    // The SKU each label of the job shows, read from its Code 128 by zxing-cpp, once per copy.
    std::vector<std::string> PrintedSkus(const std::string& job) const
    {
        std::vector<std::string> skus;
        for (const LabelJobReading::TsplLabel& printed : LabelJobReading::TsplLabels(job)) {
            const Orvane::Print::MonoRaster raster
                = LabelJobReading::TsplBitmap(printed.Job, profile.WidthDots(), profile.TsplBitmapOneIsBlack());
            EXPECT_EQ(raster.Height(), profile.HeightDots());
            for (std::int32_t copy = 0; copy < printed.Copies; ++copy) {
                skus.push_back(LabelJobReading::ReadBack(raster, ZXing::BarcodeFormat::Code128));
            }
        }
        return skus;
    }

    // The marking-code store of the program's data root through honest_store_driver, with the
    // program's keys: what the command printed.
    std::string StoreDriver(const std::vector<std::string>& command) const
    {
        Orvane::Platform::ProgramRequest request;
        request.Arguments = {ZQ_BIN_DIR "/honest_store_driver", program.Root() + "/runtime/profile/honest-codes.json"};
        request.Arguments.insert(request.Arguments.end(), command.begin(), command.end());
        request.Environment = program.Environment();
        request.TimeLimit = 60s;
        request.CaptureOutput = true;
        const Orvane::Platform::ProgramResult result = Orvane::Platform::RunProgram(request);
        EXPECT_EQ(result.Status, 0) << result.Errors;
        return result.Output;
    }

    TcpByteListener listener;
    AutoPrintProgram program;
    const Orvane::Print::ZiverPrinterProfile profile = AutoPrintLabel::Profile(58, 40);
    TempFolder work;
    const std::string label = work.Path("Товар 58x40.ov");
    const std::string data = work.Write("заказ.csv", "SKU,Название\nA-1,Молоко\nB-2,Кефир\nC-3,Сыр\n");
};

TEST_F(AutoPrintVerbProcessTest, TheVerbStartsTheProgramWhichPrintsEachJobOnce)
{
    const std::vector<std::string> order {
        "--ziver", label, "--data", data, "--printer", VerbQueue, "--copies", "2", "--job-id", "заказ 17"};
    const AutoPrintProgram::Outcome printed = Print(order);
    ASSERT_EQ(printed.Code, 0) << printed.Errors;
    EXPECT_TRUE(printed.Output.starts_with("Отправлено на печать: 6 этикеток. Принтер: «")) << printed.Output;
    EXPECT_TRUE(printed.Output.ends_with("».\n")) << printed.Output;
    EXPECT_EQ(printed.Errors, "");
    EXPECT_TRUE(program.ServingCopy()) << "the copy the verb started keeps running";
    const std::optional<std::string> job = listener.WaitForDelivery(0, 30s);
    ASSERT_TRUE(job);
    EXPECT_TRUE(job->starts_with("SIZE 58 mm,40 mm\r\n")) << job->substr(0, 40);
    EXPECT_EQ(PrintedSkus(*job), (std::vector<std::string> {"A-1", "A-1", "B-2", "B-2", "C-3", "C-3"}));
    EXPECT_EQ(Leftovers(), std::vector<std::string> {});

    // The same job again answers with its recorded outcome and prints nothing.
    const AutoPrintProgram::Outcome again = Print(order);
    EXPECT_EQ(again.Code, 0) << again.Errors;
    EXPECT_EQ(again.Output, printed.Output);
    EXPECT_FALSE(listener.WaitForDelivery(1, 5s));
    EXPECT_EQ(PrivateCupsServer::Jobs(VerbQueue, true), 1);

    // Other data under the same job id is refused.
    work.Write("заказ.csv", "SKU,Название\nA-1,Молоко\nD-4,Творог\n");
    const AutoPrintProgram::Outcome changed = Print(order);
    EXPECT_EQ(changed.Code, 3);
    EXPECT_EQ(changed.Errors, "Данные изменились. Повторите действие\n");
    EXPECT_EQ(changed.Output, "");
    EXPECT_FALSE(listener.WaitForDelivery(1, 1s));
    EXPECT_EQ(Leftovers(), std::vector<std::string> {});
}

// A label with a counter: the serving copy numbers every label as it prints, once per job.
TEST_F(AutoPrintVerbProcessTest, ACounterTakesANewNumberPerLabelAndOnlyOncePerJob)
{
    const Orvane::Core::Json numbered = AutoPrintLabel::Numbered(58, 40);
    AutoPrintLabel::Write(label, numbered);
    const Tamsel::FieldCounterStore counters(program.Root() + "/runtime/profile/field-counters.json");
    const std::vector<std::string> order {"--ziver", label, "--data", data, "--printer", VerbQueue, "--job-id", "номера 1"};
    const AutoPrintProgram::Outcome printed = Print(order);
    ASSERT_EQ(printed.Code, 0) << printed.Errors;
    EXPECT_TRUE(printed.Output.starts_with("Отправлено на печать: 3 этикетки. Принтер: «")) << printed.Output;
    const std::optional<std::string> job = listener.WaitForDelivery(0, 30s);
    ASSERT_TRUE(job);
    // Three labels of their own, none a copy of another.
    const std::vector<LabelJobReading::TsplLabel> labels = LabelJobReading::TsplLabels(*job);
    ASSERT_EQ(labels.size(), 3U);
    EXPECT_NE(labels[0].Job, labels[1].Job);
    EXPECT_EQ(counters.Shown(numbered["variables"][1]), 4);

    EXPECT_EQ(Print(order).Output, printed.Output);
    EXPECT_FALSE(listener.WaitForDelivery(1, 5s));
    EXPECT_EQ(counters.Shown(numbered["variables"][1]), 4);

    std::vector<std::string> next = order;
    next.back() = "номера 2";
    ASSERT_EQ(Print(next).Code, 0);
    ASSERT_TRUE(listener.WaitForDelivery(1, 30s));
    EXPECT_EQ(counters.Shown(numbered["variables"][1]), 7);
}

// The serving copy killed at random moments while it prints 1,200 labels, each with a number and a
// marking code; the verb asked again with the same job id each time. No number or code reaches the
// printer twice, every code that reached it is printed in the store and none stays reserved; only
// batches under way at a kill may be missing, their codes counted as printed.
TEST_F(AutoPrintVerbProcessTest, ACodedJobCutByKillsNeverPrintsANumberOrACodeTwice)
{
    constexpr const char* Gtin = "04607004650642";
    constexpr int Labels = 1200;
    // A batch in flight at a kill holds at most this many labels.
    constexpr std::size_t InFlight = 500;
    Orvane::Core::Json coded = AutoPrintLabel::Numbered(58, 40, Gtin);
    Orvane::Core::Json& elements = coded["elements"];
    elements[0].update({{"widthMM", 30}, {"heightMM", 5}});
    elements[1].update({{"xMM", 34}, {"yMM", 9}, {"widthMM", 22}, {"heightMM", 22}});
    Orvane::Core::Json number = AutoPrintLabel::Document(58, 40)["elements"][1];
    number.update({{"widthMM", 30}, {"barcodeValue", "{Номер}"}});
    elements.push_back(number);
    AutoPrintLabel::Write(label, coded);
    std::string codes;
    for (int serial = 1; serial <= Labels + 3 * static_cast<int>(InFlight); ++serial) {
        const std::string digits = std::to_string(serial);
        codes.append("01").append(Gtin).append("21S").append(5 - digits.size(), '0').append(digits).append("\x1d" "93Ab1c\n");
    }
    ASSERT_EQ(StoreDriver({"import", work.Write("коды.txt", codes)}).rfind("accepted 2700 ", 0), 0U);

    const std::string many = work.Write("много.csv", "SKU;Количество\nA-1;" + std::to_string(Labels) + "\n");
    const std::vector<std::string> order {"--ziver", label, "--data", many, "--printer", VerbQueue, "--job-id", "cut"};
    constexpr int Kills = 3;
    std::mt19937 random(20261220);
    int killed = 0;
    // A round whose copy started late on a busy machine, or was gone at the moment, kills nothing
    // and is tried again.
    for (int round = 0; round < 2 * Kills && killed < Kills; ++round) {
        std::thread verb([&] { program.Print(order, 20s); });
        // Once the copy is serving, a moment into its print.
        for (int waited = 0; waited < 1200 && !program.ServingCopy(); ++waited) {
            std::this_thread::sleep_for(50ms);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2500 + random() % 3000));
        if (const std::optional<int> pid = program.ServingCopy()) {
            ::kill(*pid, SIGKILL);
            ++killed;
        }
        verb.join();
    }
    // The labels left, each built, checked and drawn on its own, take longer than a plain verb waits.
    const AutoPrintProgram::Outcome finished = program.Print(order, 5min);
    ASSERT_EQ(finished.Code, 0) << finished.Errors << finished.Output;

    std::multiset<std::string> numbers;
    std::multiset<std::string> received;
    for (std::size_t delivery = 0;; ++delivery) {
        const std::optional<std::string> job = listener.WaitForDelivery(delivery, delivery == 0 ? 30s : 3s);
        if (!job) {
            break;
        }
        for (const LabelJobReading::TsplLabel& printed : LabelJobReading::TsplLabels(*job)) {
            const Orvane::Print::MonoRaster raster
                = LabelJobReading::TsplBitmap(printed.Job, profile.WidthDots(), profile.TsplBitmapOneIsBlack());
            numbers.insert(LabelJobReading::ReadBack(raster, ZXing::BarcodeFormat::Code128));
            received.insert(LabelJobReading::ReadBack(raster, ZXing::BarcodeFormat::DataMatrix));
        }
    }
    const std::set<std::string> distinct(numbers.begin(), numbers.end());
    EXPECT_EQ(distinct.size(), numbers.size()) << "a number reached the printer twice";
    EXPECT_FALSE(distinct.contains("unreadable"));
    EXPECT_GE(numbers.size() + InFlight * Kills, static_cast<std::size_t>(Labels));
    EXPECT_EQ(killed, Kills);

    const std::set<std::string> distinctCodes(received.begin(), received.end());
    EXPECT_EQ(distinctCodes.size(), received.size()) << "a marking code reached the printer twice";
    EXPECT_FALSE(distinctCodes.contains("unreadable"));
    EXPECT_EQ(received.size(), numbers.size());
    std::set<std::string> printed;
    std::istringstream states(StoreDriver({"states"}));
    for (std::string line; std::getline(states, line);) {
        const std::size_t tab = line.find('\t');
        const std::string state = line.substr(0, tab);
        EXPECT_NE(state, "reserved") << line.substr(tab + 1);
        if (state == "printed") {
            printed.insert(line.substr(tab + 1));
        }
    }
    for (const std::string& code : distinctCodes) {
        EXPECT_TRUE(printed.contains(code)) << code << " reached the printer but is not printed";
    }
    // Printed but never received: only the batches in flight at the kills.
    EXPECT_LE(printed.size(), distinctCodes.size() + InFlight * Kills);
}

TEST_F(AutoPrintVerbProcessTest, APrinterThatDoesNotExistIsAnsweredByTheProgramAtOnce)
{
    const AutoPrintProgram::Outcome outcome = Print({"--ziver", label, "--data", data, "--printer", "нет-такого"});
    EXPECT_EQ(outcome.Code, 4);
    EXPECT_EQ(outcome.Errors, "Принтер «нет-такого» не найден. Выберите принтер этикеток.\n");
    EXPECT_EQ(Leftovers(), std::vector<std::string> {});
    EXPECT_FALSE(listener.WaitForDelivery(0, 1s));
}

// Refused by the verb itself: no request is written and no program is started.
TEST_F(AutoPrintVerbProcessTest, ACommandTheVerbRefusesEndsWithItsCodeAndText)
{
    const std::string missing = work.Path("нет.ov");
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        int code;
        std::string errors;
    };
    const Case cases[] {
        {"copies 0", {"--ziver", label, "--data", data, "--printer", VerbQueue, "--copies", "0"}, 1,
            "Неверная команда: «--copies».\n" + std::string(VerbExample) + "\n"},
        {"an option in capitals", {"--ziver", label, "--data", data, "--PRINTER", VerbQueue}, 1,
            "Неверная команда: «--PRINTER».\n" + std::string(VerbExample) + "\n"},
        {"no printer", {"--ziver", label, "--data", data}, 1,
            "Не хватает частей команды.\n" + std::string(VerbExample) + "\n"},
        {"a missing label file", {"--ziver", missing, "--data", data, "--printer", VerbQueue}, 2,
            "Нет файла этикетки «" + missing + "». Проверьте путь.\n"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        const AutoPrintProgram::Outcome outcome = Print(row.arguments);
        EXPECT_EQ(outcome.Code, row.code);
        EXPECT_EQ(outcome.Errors, row.errors);
        EXPECT_EQ(outcome.Output, "");
    }
    EXPECT_FALSE(std::filesystem::exists(program.Root() + "/runtime/profile/automation"));
    EXPECT_FALSE(program.ServingCopy());
}

}
