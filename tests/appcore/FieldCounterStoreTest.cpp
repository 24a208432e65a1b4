// The numbers counters show next, read from the counter file without changing it, and set anew
// keeping every other counter, reservation and recorded output of the file.
#include "appcore/output/FieldCounterFile.h"
#include "appcore/output/FieldCounterStore.h"

#include "support/TempFolder.h"

#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "platform/LockFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Orvane::Core::Json;
using Tamsel::FieldCounterStore;

// The id is in lower case on purpose: ids are compared character by character, so the same digits
// in capitals count as another counter.
constexpr const char* StoreCounterId = "bb41912c-39db-4a01-a7d1-cb8019dfd754";
constexpr const char* OtherId = "11111111-1111-4111-8111-111111111111";
// The two job names cover both accepted prefixes and both letter cases of the 32 hexadecimal
// digits. A shorter name such as print-1 makes the file damaged.
constexpr const char* Job = "print-0123456789abcdef0123456789abcdef";
constexpr const char* OtherJob = "market-0123456789ABCDEF0123456789ABCDEF";

// The start is a double because JSON numbers may be fractional or beyond 64 bits, and the
// saturation test passes such values. The default 5 differs from the stored numbers in these
// tests, so a result of 5 shows that the start was used.
Json StoreCounter(double start = 5)
{
    return {{"id", StoreCounterId}, {"name", "№"}, {"kind", "counter"}, {"start", start}, {"step", 1}, {"digits", 0}};
}

// The rest is pasted between the counters value and the closing brace, so it has to bring its own
// leading comma, as in ,"outputs":{...}. The text has no spaces because it is also compared byte
// for byte with what the store writes.
std::string CounterFileText(const std::string& counters, const std::string& rest = "")
{
    return R"({"version":1,"counters":)" + counters + rest + "}";
}

class FieldCounterStoreTest : public testing::Test {
protected:
    TempFolder folder;
    const std::string path = folder.Path("runtime/profile/field-counters.json");

    void Write(const std::string& text) const { folder.Write("runtime/profile/field-counters.json", text); }

    // Shown, then a check that the file is exactly as it was.
    std::int64_t Shown(const Json& variable = StoreCounter()) const
    {
        const bool existed = std::filesystem::exists(path);
        // Existence and being a regular file are kept apart because one test puts a folder at the
        // path: it exists, but has no text to compare.
        const bool file = std::filesystem::is_regular_file(path);
        const std::string before = file ? TempFolder::Read(path) : "";
        // A new store is made for each call, so the number has to come from the disk and not from
        // an earlier call on the same object.
        const std::int64_t shown = FieldCounterStore(path).Shown(variable);
        EXPECT_EQ(std::filesystem::exists(path), existed);
        if (file) {
            EXPECT_EQ(TempFolder::Read(path), before) << "reading changed the file";
        }
        return shown;
    }
};

TEST_F(FieldCounterStoreTest, AMissingFileHoldsNoNumbersSoTheStartIsShown)
{
    EXPECT_EQ(Shown(), 5);
    // A missing file gives an empty map, while a damaged one throws. Callers can therefore tell a
    // fresh profile from lost numbering.
    EXPECT_TRUE(Tamsel::FieldCounterFile::Read(path).empty());
}

TEST_F(FieldCounterStoreTest, TheStoredNextNumberOfEachFormIsShown)
{
    const std::string reservation = std::string(R"({"export":")") + Job + R"(","previous":3})";
    struct Row {
        std::string counters;
        std::int64_t shown;
    };
    // Reservations do not alter what is shown: with next 7 and a reservation whose previous is 3,
    // the answer is 7. The rows with 0 and 1999999999998 are the edges of the accepted range,
    // since -1 and 1999999999999 are refused as damage in the next test.
    const Row rows[] = {
        {std::string("{\"") + StoreCounterId + R"(":42})", 42},
        {std::string("{\"") + StoreCounterId + R"(":{"next":7,"pending":[)" + reservation + R"(,{"export":")" + OtherJob
                + R"(","previous":null}]}})",
            7},
        // One reservation written inline, as older copies wrote it.
        {std::string("{\"") + StoreCounterId + R"(":{"next":9,"previous":null,"export":")" + Job + R"("}})", 9},
        {std::string("{\"") + StoreCounterId + R"(":0})", 0},
        {std::string("{\"") + StoreCounterId + R"(":1999999999998})", 1'999'999'999'998},
        // Ids are compared exactly: another counter's number, or this one's in capitals, is not this one's.
        {std::string("{\"") + OtherId + R"(":42})", 5},
        {R"({"BB41912C-39DB-4A01-A7D1-CB8019DFD754":42})", 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.counters);
        Write(CounterFileText(row.counters));
        EXPECT_EQ(Shown(), row.shown);
    }

    // A file with a well-formed outputs member is sound, but the outputs do not appear in what
    // Read returns: the map holds just the id and next number of each counter.
    Write(CounterFileText(std::string("{\"") + OtherId + R"(":42})",
        std::string(R"(,"outputs":{")") + Job + R"(":{"file":"/data/out/labels.pdf","stage":"/data/out/.tamsel-)"
            + "0123456789abcdef0123456789abcdef" + R"(.tmp","digest":")" + std::string(64, 'A')
            + R"(","returning":false}})"));
    EXPECT_EQ(Tamsel::FieldCounterFile::Read(path), (Tamsel::FieldCounterFile::NextNumbers{{OtherId, 42}}));
}

TEST_F(FieldCounterStoreTest, ADamagedFileIsRefusedAsDamagedAndTheStartIsShown)
{
    // These pieces are left open so that a row can break one spot and close the rest. The id piece
    // opens the counters object, so adding -1} gives {"<id>":-1}. The output piece stops inside
    // the stage string, and the digest piece ends that string and stops inside its own.
    const std::string id = std::string("{\"") + StoreCounterId + "\":";
    const std::string output = std::string(R"(,"outputs":{")") + Job + R"(":{"file":"/data/out/a.pdf","stage":")";
    const std::string stage = "/data/out/.tamsel-0123456789abcdef0123456789abcdef.tmp";
    const std::string digest = std::string(R"(","digest":")") + std::string(64, 'a');
    const std::string reservation = std::string(R"({"export":")") + Job + R"(","previous":1})";
    // The rows go from the outer object to the counters and then the outputs. An empty pending
    // list is damage because a counter without reservations is a bare number, and a missing
    // previous is damage because "no number before" is written as null. A stage must lie in the
    // folder of its output file and have the .tamsel- name with 32 hexadecimal digits.
    const std::string rows[] = {
        R"({"version":2,"counters":{}})",
        R"({"version":1.0,"counters":{}})",
        R"({"version":1,"counters":{},"extra":1})",
        R"({"version":1,"counters":[]})",
        R"({"counters":{}})",
        R"([1])",
        R"({"version":1,"counters":{})",
        R"({"version":1,"version":1,"counters":{}})",
        CounterFileText(id + "-1}"),
        CounterFileText(id + "1999999999999}"),
        CounterFileText(id + "5.5}"),
        CounterFileText(id + "\"5\"}"),
        CounterFileText(id + R"({"next":5,"pending":[]}})"),
        CounterFileText(id + R"({"next":5,"pending":[)" + reservation + "," + reservation + "]}}"),
        CounterFileText(id + R"({"next":5,"pending":[{"export":")" + Job + R"("}]}})"),
        CounterFileText(id + R"({"next":5,"pending":[{"export":"print-1","previous":1}]}})"),
        CounterFileText(id + R"({"next":5,"pending":[)" + reservation + R"(],"more":1}})"),
        CounterFileText(id + R"({"pending":[)" + reservation + R"(],"more":1}})"),
        CounterFileText(R"({"not-a-guid":5})"),
        CounterFileText(R"({"{bb41912c-39db-4a01-a7d1-cb8019dfd754}":5})"),
        CounterFileText("{}", output + stage + std::string(R"(","digest":")") + std::string(63, 'a')
                                  + R"(","returning":false}})"),
        CounterFileText("{}", output + "/data/other/.tamsel-0123456789abcdef0123456789abcdef.tmp" + digest
                                  + R"(","returning":false}})"),
        CounterFileText("{}", output + "/data/out/a.pdf.tmp" + digest + R"(","returning":false}})"),
        CounterFileText("{}", output + stage + digest + R"(","returning":"no"}})"),
        CounterFileText("{}", R"(,"outputs":{"job-1":{}})"),
        CounterFileText("{}", R"(,"outputs":[])"),
    };
    for (const std::string& row : rows) {
        SCOPED_TRACE(row);
        Write(row);
        // Both readers see the same text: Read has to report the damage with the path, while Shown
        // has to fall back to 5 without throwing or touching the file. Another exception type is
        // not caught here, so it fails the test.
        try {
            Tamsel::FieldCounterFile::Read(path);
            ADD_FAILURE() << "read as sound";
        } catch (const Tamsel::InvalidDataError& error) {
            EXPECT_EQ(error.what(), "Файл памяти счётчиков повреждён: " + path);
        }
        EXPECT_EQ(Shown(), 5);
    }

    // The last damaged row still lies at the path and has to go first, since a folder cannot be
    // created over a file.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_EQ(Shown(), 5) << "a folder at the path";
}

TEST_F(FieldCounterStoreTest, AFileOverOneMebibyteIsRefusedBySizeAndTheStartIsShown)
{
    // Spaces after the closing brace are valid JSON whitespace, so padding changes the size and
    // nothing else. The stored 42 differs from the start 5, which tells whether the file was read
    // or refused.
    const std::string sound = CounterFileText(std::string("{\"") + StoreCounterId + "\":42}");
    Write(sound + std::string(Tamsel::FieldCounterFile::ByteLimit - sound.size(), ' '));
    EXPECT_EQ(Shown(), 42) << "exactly 1 MiB is read";

    // One byte over the limit is enough. The size has a message of its own, so a large file is not
    // reported as damaged although its JSON is sound.
    Write(sound + std::string(Tamsel::FieldCounterFile::ByteLimit - sound.size() + 1, ' '));
    try {
        Tamsel::FieldCounterFile::Read(path);
        ADD_FAILURE() << "read";
    } catch (const Tamsel::InvalidDataError& error) {
        EXPECT_EQ(error.what(), "Файл сохранённых номеров больше 1 МиБ: " + path
                + ". Сохраните файл и обратитесь в поддержку, чтобы восстановить нумерацию.");
    }
    EXPECT_EQ(Shown(), 5);
}

TEST_F(FieldCounterStoreTest, TheStartIsSaturatedToSixtyFourBits)
{
    // There is no file here, so the start itself is converted. 1e19 is above the 64-bit maximum of
    // about 9.22e18 and is held at that maximum.
    EXPECT_EQ(Shown(StoreCounter(1e19)), std::numeric_limits<std::int64_t>::max());
    // This is exactly 2 to the power 63, one more than the largest 64-bit value, and a double
    // holds it exactly. A plain cast of it would be undefined behaviour, so the limit has to be
    // checked before converting.
    EXPECT_EQ(Shown(StoreCounter(9223372036854775808.0)), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Shown(StoreCounter(-1e19)), std::numeric_limits<std::int64_t>::min());
    // A fraction is cut off, not rounded: 12.9 gives 12.
    EXPECT_EQ(Shown(StoreCounter(12.9)), 12);
}

TEST_F(FieldCounterStoreTest, ALinkAtTheFileIsRefusedAndTheStartIsShown)
{
    // The link leads to a sound file that stores 42. Following the link would show 42, so 5 proves
    // that the link itself was refused.
    folder.Write("elsewhere.json", CounterFileText(std::string("{\"") + StoreCounterId + "\":42}"));
    // The folder has to exist first, because create_symlink does not create parent folders.
    folder.Folder("runtime/profile");
    std::filesystem::create_symlink(folder.Path("elsewhere.json"), path);
    EXPECT_EQ(FieldCounterStore(path).Shown(StoreCounter()), 5);
}

TEST_F(FieldCounterStoreTest, TheFileIsReadOnlyOnceAnotherCopyReleasesItsLock)
{
    Write(CounterFileText(std::string("{\"") + StoreCounterId + "\":1}"));
    // The lock is a separate file beside the counters, named by adding .lock. It is taken before
    // the thread starts, so the store below is sure to find it held.
    std::optional<Orvane::Platform::LockFile> held
        = Orvane::Platform::LockFile::Hold(path + ".lock", Orvane::Platform::LockFile::Removal::Keep);
    // The other copy finishes its write, then lets go.
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Write(CounterFileText(std::string("{\"") + StoreCounterId + "\":2}"));
        held.reset();
    });
    const auto started = std::chrono::steady_clock::now();
    const std::int64_t shown = FieldCounterStore(path).Shown(StoreCounter());
    const auto waited = std::chrono::steady_clock::now() - started;
    // The thread is joined before the checks, since destroying a thread that is still joinable
    // ends the process.
    other.join();
    EXPECT_EQ(shown, 2);
    // The sleep may begin slightly before the clock is read, so the measured wait can be a little
    // under 300 ms. The bound of 250 leaves room for that.
    EXPECT_GE(waited, std::chrono::milliseconds(250));
}

TEST_F(FieldCounterStoreTest, SettingANumberDropsOnlyThatCountersReservationsAndKeepsTheRest)
{
    FieldCounterStore(path).Set({{StoreCounterId, 12}});
    EXPECT_EQ(TempFolder::Read(path), CounterFileText(std::string("{\"") + StoreCounterId + "\":12}"))
        << "a missing file is made";

    // The output file has a Cyrillic name so that the rewrite has to carry text outside ASCII.
    const std::string output = std::string(R"(,"outputs":{")") + OtherJob + R"(":{"file":"/data/out/Молоко.pdf","stage":"/data/out/.tamsel-)"
        + "0123456789abcdef0123456789abcdef" + R"(.tmp","digest":")" + std::string(64, 'A') + R"(","returning":false}})";
    // The other counter in the one-reservation form read back, this one with two reservations.
    Write(CounterFileText(std::string("{\"") + StoreCounterId + R"(":{"next":9,"pending":[{"export":")" + Job
            + R"(","previous":3},{"export":")" + OtherJob + R"(","previous":7}]},")" + OtherId
            + R"(":{"next":4,"previous":null,"export":")" + Job + R"("}})",
        output));
    // The new number is lower than the stored 9, which is allowed. Both reservations of this
    // counter go with it: a kept one could later put back its previous number, 3 or 7, over the
    // number just set.
    FieldCounterStore(path).Set({{StoreCounterId, 3}});
    const std::string escapedOutput = std::string(R"(,"outputs":{")") + OtherJob
        + R"(":{"file":"/data/out/\u041c\u043e\u043b\u043e\u043a\u043e.pdf","stage":"/data/out/.tamsel-)"
        + "0123456789abcdef0123456789abcdef" + R"(.tmp","digest":")" + std::string(64, 'A') + R"(","returning":false}})";
    EXPECT_EQ(TempFolder::Read(path),
        CounterFileText(std::string("{\"") + OtherId + R"(":{"next":4,"pending":[{"export":")" + Job
                + R"(","previous":null}]},")" + StoreCounterId + R"(":3})",
            escapedOutput))
        << "sorted by id, the other counter's reservation and the output kept";
    EXPECT_EQ(Shown(), 3);

    const std::string damaged = CounterFileText(std::string("{\"") + OtherId + "\":-1}");
    Write(damaged);
    // The number and id are valid here, so the refusal comes from the file. The next two calls
    // bring a bad id and a number above the accepted range, and those are reported as
    // invalid_argument even though the file is damaged as well.
    EXPECT_THROW(FieldCounterStore(path).Set({{StoreCounterId, 4}}), Tamsel::InvalidDataError);
    EXPECT_THROW(FieldCounterStore(path).Set({{"not-a-guid", 4}}), std::invalid_argument);
    EXPECT_THROW(FieldCounterStore(path).Set({{StoreCounterId, 2'000'000'000'000}}), std::invalid_argument);
    EXPECT_EQ(TempFolder::Read(path), damaged) << "a damaged file is never overwritten";
}

// A counter in the written form: the next number and its reservations as (export, previous).
std::string PendingCounter(std::int64_t next, const std::vector<std::pair<std::string, std::string>>& ranges)
{
    // The previous number is passed as text so that a caller can write null for a counter that had
    // no number before the export.
    std::string text = R"({"next":)" + std::to_string(next) + R"(,"pending":[)";
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        text += (i ? "," : "") + std::string(R"({"export":")") + ranges[i].first + R"(","previous":)" + ranges[i].second + "}";
    }
    return text + "]}";
}

// A reservation stores the number its range began at, and the range ends where the next one
// begins. With Older at 5, Job at 10, Newer at 13 and next 16, Older holds 5 to 9, Job 10 to 12
// and Newer 13 to 15.
TEST_F(FieldCounterStoreTest, SettlingAnExportMakesItsRangesFinalOrGivesThemBack)
{
    constexpr const char* Older = "print-00000000000000000000000000000001";
    constexpr const char* Newer = "print-00000000000000000000000000000002";
    const auto file = [](const std::string& counter) { return CounterFileText(std::string("{\"") + StoreCounterId + "\":" + counter + "}"); };
    struct Row {
        const char* name;
        std::string before;
        bool used;
        std::string after;
    };
    // Using Job's range in that example also drops Older, keeps Newer and leaves next at 16.
    // Returning the newest range moves next from 13 back to 10. Returning a range below a newer
    // one cannot lower next, because 13 to 15 may be in use, so Newer takes over previous 10
    // instead.
    const Row rows[] = {
        {"used: the number stays", PendingCounter(13, {{Job, "10"}}), true, "13"},
        {"used: older ranges are final too, newer ones stay", PendingCounter(16, {{Older, "5"}, {Job, "10"}, {Newer, "13"}}),
            true, PendingCounter(16, {{Newer, "13"}})},
        {"returned newest: back to the number before", PendingCounter(13, {{Older, "5"}, {Job, "10"}}), false,
            PendingCounter(10, {{Older, "5"}})},
        {"returned under a newer range: the newer one inherits the number before",
            PendingCounter(16, {{Job, "10"}, {Newer, "13"}}), false, PendingCounter(16, {{Newer, "10"}})},
        {"the one-reservation form", std::string(R"({"next":13,"previous":10,"export":")") + Job + R"("})", false, "10"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Write(file(row.before));
        FieldCounterStore(path).SettleExport(Job, row.used);
        EXPECT_EQ(TempFolder::Read(path), file(row.after));
    }

    // Returned later, the newer range goes back past both.
    Write(file(PendingCounter(16, {{Job, "10"}, {Newer, "13"}})));
    // After this call next is still 16 and Newer holds previous 10. The second call then lowers
    // next to 10, so all the numbers from 10 to 15 are free again and no reservation is left.
    FieldCounterStore(path).SettleExport(Job, false);
    FieldCounterStore(path).SettleExport(Newer, false);
    EXPECT_EQ(TempFolder::Read(path), file("10"));

    // A counter that had no number before the export shows its start again.
    Write(CounterFileText(std::string("{\"") + StoreCounterId + R"(":)" + PendingCounter(13, {{Job, "null"}}) + ",\"" + OtherId
        + "\":4}"));
    // A previous of null means there was no entry to go back to, so the whole entry is removed.
    // Writing a number instead would hide the start from then on.
    FieldCounterStore(path).SettleExport(Job, false);
    EXPECT_EQ(TempFolder::Read(path), CounterFileText(std::string("{\"") + OtherId + "\":4}"));
    EXPECT_EQ(Shown(), 5);
}

TEST_F(FieldCounterStoreTest, SettlingAnExportRemovesItsOutputAndWritesOnlyWhatChanged)
{
    // The result is one member without outer braces, so that two can be joined with a comma inside
    // a single outputs object.
    const auto output = [](const char* job) {
        return std::string(R"(")") + job + R"(":{"file":"/data/out/a.pdf","stage":"/data/out/.tamsel-0123456789abcdef0123456789abcdef.tmp","digest":")"
            + std::string(64, 'A') + R"(","returning":false})";
    };
    Write(CounterFileText(std::string("{\"") + OtherId + "\":4}", std::string(R"(,"outputs":{)") + output(Job) + "," + output(OtherJob) + "}"));
    // Neither export has a reservation on the counter, so the 4 stays. The output goes both for a
    // used export and, in the next call, for a returned one.
    FieldCounterStore(path).SettleExport(Job, true);
    EXPECT_EQ(TempFolder::Read(path),
        CounterFileText(std::string("{\"") + OtherId + "\":4}", std::string(R"(,"outputs":{)") + output(OtherJob) + "}"));
    FieldCounterStore(path).SettleExport(OtherJob, false);
    EXPECT_EQ(TempFolder::Read(path), CounterFileText(std::string("{\"") + OtherId + "\":4}")) << "no outputs member is left";

    // Nothing of the export: the file is not written again, so its spacing stays.
    const std::string spaced = R"({ "version": 1, "counters": { ")" + std::string(OtherId) + R"(": 4 } })";
    Write(spaced);
    FieldCounterStore(path).SettleExport(Job, true);
    EXPECT_EQ(TempFolder::Read(path), spaced);
    std::filesystem::remove(path);
    FieldCounterStore(path).SettleExport(Job, false);
    EXPECT_FALSE(std::filesystem::exists(path)) << "a missing file is not made";

    const std::string damaged = CounterFileText(std::string("{\"") + OtherId + "\":-1}");
    Write(damaged);
    EXPECT_THROW(FieldCounterStore(path).SettleExport(Job, true), Tamsel::InvalidDataError);
    EXPECT_EQ(TempFolder::Read(path), damaged);
}

}
