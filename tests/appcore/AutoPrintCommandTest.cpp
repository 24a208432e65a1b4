// The command-line print verb: its command texts and exit codes, the request file it writes, the
// results it passes on, and its waits on a clock the test moves.
#include "appcore/autoprint/AutoPrintCommand.h"

#include "appcore/autoprint/AutomationFolder.h"
#include "appcore/autoprint/AutoPrintFiles.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/processes/DetachedProgram.h"
#include "platform/IoError.h"
#include "support/TempFolder.h"
#include "support/TextBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <ostream>
#include <regex>
#include <span>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

using Tamsel::AutoPrintCommand;
using namespace std::chrono_literals;
using Arguments = std::vector<std::string>;

// Runs the print verb inside the test process against a temporary automation folder and compares
// its exit code and both streams with what a caller should see. The verb writes a request file,
// then polls until a result file appears or a wait runs out. Surroundings supplies its clock,
// sleep, running probe and program start. The other side is played by ServingCopy on its own
// thread, or by a start or sleep hook on the verb's own thread: it takes the request, writes the
// result, then removes the taken file. Left() shows what remains in the folder afterwards.
const std::string Example =
    "Пример: ziver-quorin print --ziver \"Товар 58x40.ov\" --data \"заказ.csv\" --printer \"Xprinter XP-365B\" [--copies 2]";
const std::string Incomplete = "Не хватает частей команды.\n" + Example + "\n";
// Both wait texts come with exit code 4, so the text is what tells a withdrawn request from one
// that a copy has taken and not finished.
const std::string NotTaken = "Ziver Quorin не приняла задание. Откройте программу и проверьте, что она не ждёт ответа.\n";
const std::string NotFinished = "Печать не закончилась за 30 минут. Проверьте программу и принтер.\n";

// The quoted word is the option as typed, even when its value is at fault: "--copies 0" is
// reported as "--copies". An unknown word is quoted itself.
std::string BadCommand(const std::string& option)
{
    return "Неверная команда: «" + option + "».\n" + Example + "\n";
}

// Equality covers the code and both streams, so an expected value with one text also demands that
// the other stream stayed empty. The stream operator makes a failed comparison readable in the
// test log.
struct Outcome {
    int code = 0;
    std::string output;
    std::string errors;

    friend bool operator==(const Outcome&, const Outcome&) = default;
    friend std::ostream& operator<<(std::ostream& stream, const Outcome& outcome)
    {
        return stream << outcome.code << " out[" << outcome.output << "] err[" << outcome.errors << "]";
    }
};

// Asks the same AutomationFolder for the path that the fixture's temporary folder is made at, so
// helpers and fixture cannot drift apart.
std::string Automation()
{
    return Tamsel::AutomationFolder::Requests();
}

// The names left in the automation folder.
std::vector<std::string> Left()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Automation())) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order; sorting lets the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

// The path of the one waiting request, "" when there is none.
std::string WaitingRequest()
{
    // With several requests waiting, whichever the iteration meets first would be returned, so the
    // tests keep at most one waiting at a time.
    for (const auto& entry : std::filesystem::directory_iterator(Automation())) {
        if (entry.path().string().ends_with(Tamsel::AutomationFolder::RequestSuffix)) {
            return entry.path().string();
        }
    }
    return "";
}

// Takes the path the request had before it was taken. The first 32 characters of its file name are
// the id, and the result carries the same id with the result suffix in place of the request
// suffix.
void WriteResult(const std::string& requestPath, std::string_view text)
{
    const std::string id = std::filesystem::path(requestPath).filename().string().substr(0, 32);
    Tamsel::Paths::Atomic(Automation() + "/" + id + Tamsel::AutomationFolder::ResultSuffix, text, Tamsel::AutomationFolder::FileLimit);
}

// The serving copy's part on a thread of its own, as the running program does it: every waiting
// request taken by its rename, its text kept, answered with the given result text (none: kept
// taken and never answered) and the taken file deleted after the result is written.
class ServingCopy {
public:
    explicit ServingCopy(std::optional<std::string> answer)
        : answer_(std::move(answer)), thread_([this](std::stop_token stop) { Serve(stop); })
    {
    }

    // Waits until the request in hand is finished: the taken file goes only after the result is
    // written, so the verb may have ended before.
    void Stop()
    {
        // The stop flag is looked at only between rounds of Serve, so a request already taken is
        // still answered and its file removed before the join returns.
        thread_.request_stop();
        thread_.join();
    }

    std::vector<std::string> Requests() const
    {
        // Hands out a copy made under the lock, because the serving thread may append while the
        // test reads.
        const std::scoped_lock lock(mutex_);
        return requests_;
    }

private:
    void Serve(const std::stop_token& stop)
    {
        while (!stop.stop_requested()) {
            const std::string waiting = WaitingRequest();
            // The empty path that stands for no waiting request never reaches TakeRequest.
            if (const auto taken = waiting.empty() ? std::nullopt : Tamsel::AutoPrintFiles::TakeRequest(waiting)) {
                {
                    // The text is stored before the result is written, so once the verb has
                    // returned with a result, Requests() already holds its request, even without
                    // Stop(). The inner block releases the lock before the file work below.
                    const std::scoped_lock lock(mutex_);
                    requests_.push_back(TempFolder::Read(*taken));
                }
                if (answer_) {
                    WriteResult(waiting, *answer_);
                    std::filesystem::remove(*taken);
                }
            }
            // Keeps the loop from spinning while no request waits.
            std::this_thread::sleep_for(1ms);
        }
    }

    const std::optional<std::string> answer_;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    // Must stay the last member: the thread starts during construction and uses the members above,
    // which have to exist by then. On destruction it goes first, and a jthread then requests the
    // stop and joins, so the thread ends before the mutex and the list do.
    std::jthread thread_;
};

// The verb's surroundings with a clock that moves only when the verb sleeps, and its streams kept.
class Surroundings {
public:
    // Starts at the clock's zero, so time_since_epoch() in the tests reads as the time passed
    // since the first run began.
    std::chrono::steady_clock::time_point now {};
    bool running = true;
    // Adds up over all runs of one test, unlike sleeps.
    int starts = 0;
    int sleeps = 0;
    std::function<void()> start = [] {};
    // Called at every sleep with the time slept: by default the clock moves on by it.
    std::function<void(std::chrono::milliseconds)> sleep = [this](std::chrono::milliseconds slept) { now += slept; };

    // A sleep for a serving copy on another thread: real, short, with the clock standing. A copy
    // that never answers meets the 30 minutes after some seconds instead of hanging the test.
    void WaitForTheServingCopy()
    {
        // With the clock standing still, no limit can run out while the other thread works,
        // however slow the machine is. After more than 10'000 sleeps of at least 1 ms, the clock
        // jumps by FinishWait and the verb gives up.
        sleep = [this](std::chrono::milliseconds) {
            std::this_thread::sleep_for(1ms);
            if (sleeps > 10'000) {
                now += AutoPrintCommand::FinishWait;
            }
        };
    }

    // Counts the sleeps of this run alone.
    Outcome Run(const Arguments& arguments)
    {
        // The clock and the count of starts carry over from the run before; a test that runs the
        // verb twice has to reckon with that.
        sleeps = 0;
        std::ostringstream output;
        std::ostringstream errors;
        Tamsel::AutoPrintSurroundings surroundings;
        // The callbacks refer to this object instead of copying its values, so a hook can change
        // the clock or the running flag in the middle of a run and the verb sees it at its next
        // call.
        surroundings.now = [this] { return now; };
        surroundings.sleep = [this](std::chrono::milliseconds slept) {
            // Counted before the hook is called, as the hook of WaitForTheServingCopy reads the
            // count.
            ++sleeps;
            EXPECT_EQ(slept, AutoPrintCommand::PollInterval);
            sleep(slept);
        };
        surroundings.running = [this] { return running; };
        surroundings.startProgram = [this] {
            // Counted before the hook, so a start that throws is counted too.
            ++starts;
            start();
        };
        surroundings.output = &output;
        surroundings.errors = &errors;
        // An exception the verb does not turn into text passes through here to the test.
        const int code = AutoPrintCommand::Run(arguments, surroundings);
        return {code, output.str(), errors.str()};
    }
};

class AutoPrintCommandTest : public testing::Test {
protected:
    // A complete command that is valid by itself. The extra arguments go to the end, where a
    // repeated option overrides the earlier one.
    Arguments Command(Arguments more = {}) const
    {
        Arguments arguments {"print", "--ziver", label, "--data", data, "--printer", "Xprinter XP-365B"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }

    const TempFolder automation {Automation(),
        {Tamsel::Paths::At("runtime/profile"), Tamsel::Paths::At("runtime"), Tamsel::Paths::At("")}};
    // Has to be declared before label and data, since their initializers write into this folder.
    const TempFolder files;
    const std::string label = files.Write("Товар 58x40.ov", "{}");
    const std::string data = files.Write("заказ.csv", "name\nмолоко\n");
    Surroundings surroundings;
};

// The comparison is exact and looks at the first place alone: "PRINT" does not count, nor does
// "print" after a file path.
TEST_F(AutoPrintCommandTest, OnlyPrintAsTheFirstArgumentIsTheVerb)
{
    EXPECT_TRUE(AutoPrintCommand::Requested({"print"}));
    EXPECT_TRUE(AutoPrintCommand::Requested({"print", "--ziver"}));
    EXPECT_FALSE(AutoPrintCommand::Requested({}));
    EXPECT_FALSE(AutoPrintCommand::Requested({"PRINT"}));
    EXPECT_FALSE(AutoPrintCommand::Requested({"/tmp/a.ov", "print"}));
}

TEST_F(AutoPrintCommandTest, CommandErrorsEndWithTheirTextAndTheExampleLine)
{
    const std::string missing = files.Path("нет.ov");
    // Code 1 stands for a faulty command and code 2 for a missing file. Copies run from 1 to 1000
    // in ASCII digits, without sign, point or space, so the full-width digit is refused. A job id
    // must have something besides white space, and the ideographic space U+3000 counts as white
    // space. When both files are missing, the label file is the one reported.
    const struct {
        Arguments arguments;
        Outcome expected;
    } rows[] = {
        {{"print"}, {1, "", Incomplete}},
        {{"print", "--ziver", label}, {1, "", Incomplete}},
        {{"print", "--ziver", label, "--data", data}, {1, "", Incomplete}},
        {{"print", "--data", data, "--printer", "P"}, {1, "", Incomplete}},
        {Command({"--copies", "0"}), {1, "", BadCommand("--copies")}},
        {Command({"--copies", "1001"}), {1, "", BadCommand("--copies")}},
        {Command({"--copies", "+2"}), {1, "", BadCommand("--copies")}},
        {Command({"--copies", "2.0"}), {1, "", BadCommand("--copies")}},
        {Command({"--copies", " 2"}), {1, "", BadCommand("--copies")}},
        {Command({"--copies", "99999999999"}), {1, "", BadCommand("--copies")}},
        {Command({"--copies", "２"}), {1, "", BadCommand("--copies")}},
        {Command({"--copies"}), {1, "", BadCommand("--copies")}},
        {Command({"--job-id", std::string(257, 'j')}), {1, "", BadCommand("--job-id")}},
        // 129 characters beyond the first plane are 258 UTF-16 units.
        {Command({"--job-id", TestSupport::Repeated("😀", 129)}), {1, "", BadCommand("--job-id")}},
        {Command({"--job-id", "   "}), {1, "", BadCommand("--job-id")}},
        {Command({"--job-id", "\t\u3000"}), {1, "", BadCommand("--job-id")}},
        {Command({"--job-id"}), {1, "", BadCommand("--job-id")}},
        {{"print", "--ZIVER", label, "--data", data, "--printer", "P"}, {1, "", BadCommand("--ZIVER")}},
        {{"print", "заказ.csv"}, {1, "", BadCommand("заказ.csv")}},
        // The bad option is found before the missing parts are counted.
        {{"print", "--quiet"}, {1, "", BadCommand("--quiet")}},
        {{"print", "--ziver", missing, "--data", files.Path("нет.csv"), "--printer", "P"},
            {2, "", "Нет файла этикетки «" + missing + "». Проверьте путь.\n"}},
        {{"print", "--ziver", label, "--data", files.Path("нет.csv"), "--printer", "P"},
            {2, "", "Нет файла данных «" + files.Path("нет.csv") + "». Проверьте путь.\n"}},
        // A folder is no label file.
        {{"print", "--ziver", files.Path(""), "--data", data, "--printer", "P"},
            {2, "", "Нет файла этикетки «" + files.Path() + "». Проверьте путь.\n"}},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(surroundings.Run(rows[i].arguments), rows[i].expected);
    }
    // Checked once for all rows: none of these commands started a copy or left a request behind.
    EXPECT_EQ(surroundings.starts, 0);
    EXPECT_TRUE(Left().empty());
}

TEST_F(AutoPrintCommandTest, TheRequestFileHoldsTheOrderCompactInItsKeyOrder)
{
    // The result has no message, so the verb prints an empty line: the output is a single newline
    // with code 0.
    ServingCopy copy(R"({"code":0,"labels":2})");
    surroundings.WaitForTheServingCopy();
    // The two readings enclose the run, so the request's time can be checked without knowing it
    // exactly.
    const auto before = std::chrono::system_clock::now();
    EXPECT_EQ(surroundings.Run(Command({"--copies", "2"})), (Outcome {0, "\n", ""}));
    const auto after = std::chrono::system_clock::now();

    ASSERT_EQ(copy.Requests().size(), 1u);
    const std::string request = copy.Requests().front();
    std::smatch parts;
    // Names written as UTF-8, not escaped; no byte-order mark, no white space.
    ASSERT_TRUE(std::regex_match(request, parts,
        std::regex(R"re(\{"ziver":"(.*)","data":"(.*)","printer":"Xprinter XP-365B","copies":2,"jobId":"([0-9a-f]{32})","at":([0-9]+)\})re")))
        << request;
    EXPECT_EQ(parts[1].str(), label);
    EXPECT_EQ(parts[2].str(), data);
    const auto at = std::chrono::system_clock::time_point(std::chrono::milliseconds(std::stoll(parts[4].str())));
    // The request keeps whole milliseconds while the system clock may be finer. If before is
    // 5.0007 s, a request written at once says 5.000 s, so the lower bound is rounded down first.
    // The upper bound needs no rounding, because cutting only makes the time earlier.
    EXPECT_GE(at, std::chrono::floor<std::chrono::milliseconds>(before));
    EXPECT_LE(at, after);
    // Taken, answered, the result read and deleted: nothing stays behind.
    copy.Stop();
    EXPECT_TRUE(Left().empty());
}

TEST_F(AutoPrintCommandTest, TheJobIdIsTheRequestIdUnlessTheCommandNamesOne)
{
    // The request's own name, seen by the start of a copy: it is written before any copy starts.
    std::string requestName;
    // With no copy running the verb calls the start hook before its first sleep. The hook runs on
    // the verb's own thread and plays the whole serving part, so no second thread is needed.
    surroundings.running = false;
    surroundings.start = [&] {
        const std::string waiting = WaitingRequest();
        requestName = std::filesystem::path(waiting).filename().string();
        const auto taken = Tamsel::AutoPrintFiles::TakeRequest(waiting);
        ASSERT_TRUE(taken);
        const std::string request = TempFolder::Read(*taken);
        // Without --job-id, the 32 characters that name the file also stand as the job id inside
        // it.
        EXPECT_NE(request.find("\"jobId\":\"" + requestName.substr(0, 32) + "\""), std::string::npos) << request;
        WriteResult(waiting, R"({"code":0,"message":"Отправлено на печать: 1.","labels":1})");
        std::filesystem::remove(*taken);
    };
    EXPECT_EQ(surroundings.Run(Command()), (Outcome {0, "Отправлено на печать: 1.\n", ""}));
    EXPECT_EQ(surroundings.starts, 1);
    // Also fails if the hook never ran, as the name would then be empty.
    EXPECT_TRUE(std::regex_match(requestName, std::regex("[0-9a-f]{32}\\.request\\.json"))) << requestName;
}

TEST_F(AutoPrintCommandTest, AcceptedValuesReachTheRequest)
{
    const std::string longest(256, 'j');
    // These values sit at the edges: 1000 copies and 256 units are the most allowed, one more of
    // either is refused. Leading zeros are dropped, so "0007" is written as 7. Without --copies
    // the request says 1. Of a repeated option the last one counts.
    const struct {
        Arguments more;
        std::string expected;
    } rows[] = {
        {{"--copies", "1000"}, R"("copies":1000,"jobId":"order-7")"},
        {{"--copies", "0007"}, R"("copies":7,"jobId":"order-7")"},
        {{"--job-id", longest}, R"("copies":1,"jobId":")" + longest + "\""},
        // Characters are UTF-16 units, not bytes: 256 Cyrillic letters are 512 bytes.
        {{"--job-id", TestSupport::Repeated("ж", 256)}, R"("jobId":")" + TestSupport::Repeated("ж", 256) + "\""},
        {{"--copies", "3", "--copies", "5", "--job-id", "first", "--job-id", "order-7"}, R"("copies":5,"jobId":"order-7")"},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        // A fresh copy for each row keeps its list at one request; leaving the loop body stops and
        // joins its thread.
        const ServingCopy copy(R"({"code":0,"labels":1})");
        surroundings.WaitForTheServingCopy();
        // Placed ahead of the row's own options, so a row with --job-id replaces this one and the
        // others keep order-7.
        Arguments more = {"--job-id", "order-7"};
        more.insert(more.end(), rows[i].more.begin(), rows[i].more.end());
        EXPECT_EQ(surroundings.Run(Command(more)).code, 0);
        ASSERT_EQ(copy.Requests().size(), 1u);
        EXPECT_NE(copy.Requests().front().find(rows[i].expected), std::string::npos) << copy.Requests().front();
    }
}

TEST_F(AutoPrintCommandTest, RelativePathsAreMadeAbsoluteAgainstTheCurrentFolder)
{
    const std::filesystem::path before = std::filesystem::current_path();
    // The current folder belongs to the whole process. From "work" inside the temporary folder,
    // "../" leads back to the label and data files.
    std::filesystem::current_path(files.Folder("work"));
    const ServingCopy copy(R"({"code":0,"labels":1})");
    surroundings.WaitForTheServingCopy();
    const Outcome found = surroundings.Run({"print", "--ziver", "../Товар 58x40.ov", "--data", "./../заказ.csv", "--printer", "P"});
    // Ends with code 2 before a request is written, which is why the copy has seen only the first
    // command's request.
    const Outcome missing = surroundings.Run({"print", "--ziver", "нет.ov", "--data", "../заказ.csv", "--printer", "P"});
    // Restored before the checks, because a failed ASSERT returns at once and would leave the
    // later tests in a folder that is about to be deleted.
    std::filesystem::current_path(before);

    EXPECT_EQ(found.code, 0);
    ASSERT_EQ(copy.Requests().size(), 1u);
    // The request holds the plain absolute paths, with the "." and ".." steps resolved.
    EXPECT_TRUE(copy.Requests().front().starts_with(R"({"ziver":")" + label + R"(","data":")" + data + "\""))
        << copy.Requests().front();
    EXPECT_EQ(missing, (Outcome {2, "", "Нет файла этикетки «" + files.Path("work/нет.ov") + "». Проверьте путь.\n"}));
}

TEST_F(AutoPrintCommandTest, TheResultsCodeAndMessageBecomeTheExitCodeAndText)
{
    const std::string failed = "Команда не выполнена: ";
    // A whole-number code passes through unchanged, even 17 or -1. A missing code, or a result
    // that is no object, gives 3. A code that is text, written as 2.0 or too large gives 1:
    // 4294967296 is 2 to the 32nd and would turn into 0, a success, if cut to 32 bits. A message
    // that is not text also gives 1, in spite of its code 0.
    const struct {
        std::string result;
        Outcome expected;
        // The parser's own wording follows the fixed start.
        bool errorsStartOnly = false;
        // A result that cannot be parsed stays in the folder, while one that parses is deleted
        // even when a field has the wrong type.
        bool resultLeft = false;
    } rows[] = {
        {R"({"code":0,"labels":5})", {0, "\n", ""}},
        {R"({"code":0,"message":"Отправлено на печать: 5.","labels":5})", {0, "Отправлено на печать: 5.\n", ""}},
        {R"({"message":"Нет кода","labels":0})", {3, "", "Нет кода\n"}},
        {R"([1,2])", {3, "", "\n"}},
        {R"({"code":4,"message":"Печать прервана во время передачи принтеру.","labels":2})",
            {4, "", "Печать прервана во время передачи принтеру.\n"}},
        {R"({"code":17,"labels":0})", {17, "", "\n"}},
        {R"({"code":-1})", {-1, "", "\n"}},
        {R"({"code":"0","labels":5})", {1, "", failed + "поле «code» результата не целое число\n"}},
        {R"({"code":2.0})", {1, "", failed + "поле «code» результата не целое число\n"}},
        {R"({"code":4294967296})", {1, "", failed + "поле «code» результата не целое число\n"}},
        {R"({"code":0,"message":5})", {1, "", failed + "поле «message» результата не текст\n"}},
        {R"({"code":0,"message":null})", {1, "", failed + "поле «message» результата не текст\n"}},
        {R"({"code":0,"labels":)", {1, "", failed}, true, true},
        {"", {1, "", failed}, true, true},
        {R"({"code":0,"code":1})", {1, "", failed}, true, true},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("row " + std::to_string(i) + ": " + rows[i].result);
        ServingCopy copy(rows[i].result);
        surroundings.WaitForTheServingCopy();
        const Outcome outcome = surroundings.Run(Command());
        // The verb may return while the copy is still removing the taken file; without the join
        // Left() could count it.
        copy.Stop();
        EXPECT_EQ(outcome.code, rows[i].expected.code);
        EXPECT_EQ(outcome.output, rows[i].expected.output);
        if (rows[i].errorsStartOnly) {
            EXPECT_TRUE(outcome.errors.starts_with(rows[i].expected.errors)) << outcome.errors;
            // The one extra character is the closing newline, so something must stand between the
            // fixed start and the line's end.
            EXPECT_GT(outcome.errors.size(), rows[i].expected.errors.size() + 1) << "the parser's message";
        } else {
            EXPECT_EQ(outcome.errors, rows[i].expected.errors);
        }
        const std::vector<std::string> left = Left();
        EXPECT_EQ(left.size(), rows[i].resultLeft ? 1u : 0u);
        if (rows[i].resultLeft && left.size() == 1) {
            EXPECT_TRUE(left.front().ends_with(".result.json")) << left.front();
            // Cleared here so that the next row's count starts from an empty folder.
            std::filesystem::remove(Automation() + "/" + left.front());
        }
    }
}

TEST_F(AutoPrintCommandTest, ARequestNobodyTakesIsWithdrawnJustAfterTwoMinutes)
{
    EXPECT_EQ(surroundings.Run(Command()), (Outcome {4, "", NotTaken}));
    // 120 s is not yet more than 120 s: one more poll.
    EXPECT_EQ(surroundings.now.time_since_epoch(), 120'300ms);
    // The poll interval is 300 ms: 400 polls make exactly 120 s, and the 401st brings the clock to
    // 120.3 s.
    EXPECT_EQ(surroundings.sleeps, 401);
    // The probe went on reporting a running copy, so no look led to a start.
    EXPECT_EQ(surroundings.starts, 0);
    EXPECT_TRUE(Left().empty());
}

TEST_F(AutoPrintCommandTest, ARequestTakenLateIsNeverWithdrawnAndItsResultCounts)
{
    // Both paths are kept, since the result is named after the request's first name while the file
    // to remove is the taken one.
    std::optional<std::string> taken;
    std::string waiting;
    surroundings.sleep = [&](std::chrono::milliseconds slept) {
        surroundings.now += slept;
        // Taken at the moment the verb would withdraw it, answered much later.
        if (!taken && surroundings.now.time_since_epoch() > AutoPrintCommand::TakeWait) {
            // This happens inside the sleep that brings the clock to 120.3 s. The verb wakes past
            // its limit and finds the request gone, so it has to go on waiting for the result.
            waiting = WaitingRequest();
            taken = Tamsel::AutoPrintFiles::TakeRequest(waiting);
            ASSERT_TRUE(taken);
        }
        if (taken && surroundings.now.time_since_epoch() >= 10min) {
            WriteResult(waiting, R"({"code":3,"message":"В файле данных нет строк.","labels":0})");
            std::filesystem::remove(*taken);
        }
    };
    EXPECT_EQ(surroundings.Run(Command()), (Outcome {3, "", "В файле данных нет строк.\n"}));
    // The result is read at the very poll it appears on, the 2000th of 300 ms.
    EXPECT_EQ(surroundings.now.time_since_epoch(), 10min);
    EXPECT_TRUE(Left().empty());
}

TEST_F(AutoPrintCommandTest, ATakenRequestUnfinishedAfterThirtyMinutesEndsWithCodeFour)
{
    std::optional<std::string> taken;
    surroundings.sleep = [&](std::chrono::milliseconds slept) {
        // Taken during the first sleep, before the clock moves, so the limit for untaken requests
        // never comes into play.
        if (!taken) {
            taken = Tamsel::AutoPrintFiles::TakeRequest(WaitingRequest());
            ASSERT_TRUE(taken);
        }
        surroundings.now += slept;
    };
    EXPECT_EQ(surroundings.Run(Command()), (Outcome {4, "", NotFinished}));
    // This limit ends the wait as soon as it is reached, after 6000 polls of 300 ms, whereas the
    // two minutes for taking must be exceeded.
    EXPECT_EQ(surroundings.now.time_since_epoch(), AutoPrintCommand::FinishWait);
    // Never withdrawn: the serving copy still owns it, and its result may come later.
    ASSERT_TRUE(taken);
    EXPECT_EQ(Left(), std::vector<std::string> {std::filesystem::path(*taken).filename().string()});
}

TEST_F(AutoPrintCommandTest, ACopyIsStartedOnlyWhenNoneRuns)
{
    // Serves both runs whatever the running flag says: the flag steers only the verb's decision to
    // start a copy.
    const ServingCopy copy(R"({"code":0,"labels":1})");
    surroundings.WaitForTheServingCopy();
    EXPECT_EQ(surroundings.Run(Command()).code, 0);
    EXPECT_EQ(surroundings.starts, 0);
    // The start hook still does nothing here; the verb's call to it is what gets counted.
    surroundings.running = false;
    EXPECT_EQ(surroundings.Run(Command()).code, 0);
    EXPECT_EQ(surroundings.starts, 1);
}

// The copy found running was ending: its record still names a living process, then nobody takes
// the request. The verb looks again and starts a copy, which serves it.
TEST_F(AutoPrintCommandTest, ACopyThatEndsAfterTheFirstLookIsFollowedByOneTheVerbStarts)
{
    // The first look still sees a running copy, and the first sleep makes it vanish. The verb
    // notices only at its next look.
    surroundings.sleep = [this](std::chrono::milliseconds slept) {
        surroundings.now += slept;
        surroundings.running = false;
    };
    surroundings.start = [this] {
        const std::string waiting = WaitingRequest();
        const std::optional<std::string> taken = Tamsel::AutoPrintFiles::TakeRequest(waiting);
        ASSERT_TRUE(taken);
        WriteResult(waiting, R"({"code":0,"message":"Отправлено на печать: 1 этикетка.","labels":1})");
        std::filesystem::remove(*taken);
        // The started copy now counts as running, so a further look would not start another.
        surroundings.running = true;
    };
    EXPECT_EQ(surroundings.Run(Command()), (Outcome {0, "Отправлено на печать: 1 этикетка.\n", ""}));
    EXPECT_EQ(surroundings.starts, 1);
    // Looked again at the first poll 10 s on (10.2 s), answered by the next.
    EXPECT_EQ(surroundings.now.time_since_epoch(), 10'500ms);
    EXPECT_TRUE(Left().empty());
}

TEST_F(AutoPrintCommandTest, ACopyThatNeverComesIsStartedAgainAtEachLookUntilTheRequestIsWithdrawn)
{
    // The clock's reading at each start shows the rhythm of the looks as well as their number.
    std::vector<std::chrono::milliseconds> starts;
    surroundings.running = false;
    surroundings.start = [&] {
        starts.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(surroundings.now.time_since_epoch()));
    };
    EXPECT_EQ(surroundings.Run(Command()), (Outcome {4, "", NotTaken}));
    // At once, then at the first poll at least 10 s after the last look: 10.2 s, 20.4 s, … 112.2 s.
    ASSERT_EQ(starts.size(), 12U);
    // The 34th poll of 300 ms is the first at 10 s or more, which gives steps of 10.2 s. Eleven
    // steps after the first start make 112.2 s; a twelfth would fall at 122.4 s, after the
    // withdrawal at 120.3 s.
    EXPECT_EQ(starts[0], 0ms);
    EXPECT_EQ(starts[1], 10'200ms);
    EXPECT_EQ(starts.back(), 112'200ms);
    EXPECT_TRUE(Left().empty());
}

// A verb killed after writing its request never reads its result: such results go a day later,
// at the next verb, and nothing else of the folder does.
TEST_F(AutoPrintCommandTest, ResultsNobodyReadForADayAreDeletedByTheNextVerb)
{
    // Sets the file's write time back by the given age, as the age is judged by that time.
    const auto written = [](const std::string& name, std::chrono::hours age) {
        const std::string path = Automation() + "/" + name;
        std::ofstream(path) << R"({"code":0,"labels":1})";
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - age);
    };
    written("a1.result.json", 25h);
    written("a2.result.json", 23h);
    written("a3.request.json.taken", 48h);
    written("a4.result.json.tmp", 48h);
    // Nobody takes this request, so the verb ends with code 4; the old results are cleared all the
    // same. Its own request is withdrawn and therefore missing from the list below.
    EXPECT_EQ(surroundings.Run(Command()).code, 4);
    EXPECT_EQ(Left(), (std::vector<std::string> {"a2.result.json", "a3.request.json.taken", "a4.result.json.tmp"}));
}

TEST_F(AutoPrintCommandTest, AProgramThatCannotStartEndsTheVerbAtOnce)
{
    surroundings.running = false;
    // Uses the real program start with a path that does not exist, so the text checked below comes
    // from a genuine failed execve.
    surroundings.start = [] { Orvane::Platform::DetachedProgram::Start({"/nonexistent/ziver-quorin"}); };
    EXPECT_EQ(surroundings.Run(Command()),
        (Outcome {1, "", "Команда не выполнена: execve: No such file or directory: /nonexistent/ziver-quorin\n"}));
    // The failure ends the verb at its first look, before a single poll.
    EXPECT_EQ(surroundings.sleeps, 0);
    // Withdrawn: no copy started later prints what the caller was told had failed.
    EXPECT_TRUE(std::filesystem::is_empty(Tamsel::AutomationFolder::Requests()));
}

TEST_F(AutoPrintCommandTest, OnlyFileJsonAndInvalidOperationFailuresAreWordedByTheVerb)
{
    // Failures are held as exception pointers so that one table can carry unrelated types. File,
    // JSON and invalid-operation errors become code 1 with a text; the others, among them another
    // TamselError and bad_alloc, must leave Run as exceptions.
    const struct {
        std::exception_ptr failure;
        bool worded;
    } rows[] = {
        {std::make_exception_ptr(Orvane::Platform::IoError::FromErrno(EACCES, "open", "/x")), true},
        {std::make_exception_ptr(std::filesystem::filesystem_error("ф", std::make_error_code(std::errc::io_error))), true},
        {std::make_exception_ptr(Tamsel::JsonParseError("bad json", 3)), true},
        {std::make_exception_ptr(Tamsel::InvalidOperationError("путь программы")), true},
        {std::make_exception_ptr(Tamsel::TamselError("OUTPUT_LIMIT", "")), false},
        {std::make_exception_ptr(Tamsel::InvalidDataError("данные")), false},
        {std::make_exception_ptr(std::bad_alloc()), false},
    };
    surroundings.running = false;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        // Rethrows the row's failure with its own type from inside the verb's start call.
        surroundings.start = [&] { std::rethrow_exception(rows[i].failure); };
        if (rows[i].worded) {
            const Outcome outcome = surroundings.Run(Command());
            EXPECT_EQ(outcome.code, 1);
            EXPECT_TRUE(outcome.errors.starts_with("Команда не выполнена: ")) << outcome.errors;
        } else {
            EXPECT_ANY_THROW(surroundings.Run(Command()));
        }
        // Clears a request that a failed run may have left, so the next row starts with none. When
        // none waits the path is empty and remove just returns false.
        std::filesystem::remove(WaitingRequest());
    }
    // The last run checks the full text: the exception's own message follows the fixed start and a
    // newline closes it.
    surroundings.start = [] { throw Tamsel::InvalidOperationError("путь программы"); };
    EXPECT_EQ(surroundings.Run(Command()), (Outcome {1, "", "Команда не выполнена: путь программы\n"}));
}

// Say returns the code it was given, so a caller can pass it straight on. A newline follows even
// an empty text: code 4 with no text leaves a blank line ahead of the "нет" of code -2.
TEST(AutoPrintCommandSay, ZeroGoesToStandardOutputOthersToStandardError)
{
    std::ostringstream output;
    std::ostringstream errors;
    EXPECT_EQ(AutoPrintCommand::Say(0, "Отправлено на печать: 5.", output, errors), 0);
    EXPECT_EQ(AutoPrintCommand::Say(4, "", output, errors), 4);
    EXPECT_EQ(AutoPrintCommand::Say(-2, "нет", output, errors), -2);
    EXPECT_EQ(output.str(), "Отправлено на печать: 5.\n");
    EXPECT_EQ(errors.str(), "\nнет\n");
}

}
