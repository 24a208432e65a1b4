// The copy that does not answer: found only when the record names a living process of this program
// started within a second of the recorded time, ended through its handle, the question with the
// last autosave, and the code and log of a start-up failure.
#include "appcore/host/start/HungCopy.h"

#include "appcore/host/faults/FailureText.h"
#include "appcore/host/start/Program.h"
#include "appcore/host/start/SavedTheme.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/IoError.h"
#include "support/ScopedVariable.h"
#include "support/StoppedProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace HungCopyTests {

using TestSupport::InstanceRecord;
using TestSupport::StoppedProcess;

class HungCopyTest : public testing::Test {
protected:
    // The tests put the instance record, session files and settings in this folder, and the code
    // under test finds them through its own paths, so no path is passed to it.
    const TempFolder profile {
        Tamsel::Paths::At("runtime/profile"), {Tamsel::Paths::At("runtime"), Tamsel::Paths::At("")}};
};

// Each row changes one thing about a record that would otherwise match, so a failing row points at
// the rule that broke.
TEST_F(HungCopyTest, OnlyALivingProcessOfThisProgramStartedAsRecordedIsTheOtherCopy)
{
    StoppedProcess copy;
    StoppedProcess other(StoppedProcess::Kind::OtherProgram);
    // Start times count in units of 100 ns: 9'000'000 is 0.9 s and 11'000'000 is 1.1 s, one on
    // each side of the one-second tolerance, tried in both directions. The id 4'194'304 + 7 lies
    // above the highest id Linux gives out, so no process can have it. The oversized record is
    // still valid JSON, since only spaces follow it, so its size alone must rule it out.
    const struct {
        const char* name;
        std::string record;
        bool found;
    } rows[] = {
        {"as recorded", InstanceRecord(copy.Id(), copy.Started()), true},
        {"0.9 s later", InstanceRecord(copy.Id(), copy.Started() + 9'000'000), true},
        {"0.9 s earlier", InstanceRecord(copy.Id(), copy.Started() - 9'000'000), true},
        {"1.1 s later: a reused id", InstanceRecord(copy.Id(), copy.Started() + 11'000'000), false},
        {"1.1 s earlier", InstanceRecord(copy.Id(), copy.Started() - 11'000'000), false},
        {"another program", InstanceRecord(other.Id(), other.Started()), false},
        {"this process", InstanceRecord(getpid(), copy.Started()), false},
        {"no start", R"({"pid":)" + std::to_string(copy.Id()) + "}", false},
        {"no such process", InstanceRecord(4'194'304 + 7, copy.Started()), false},
        {"not JSON", "{", false},
        {"too large", InstanceRecord(copy.Id(), copy.Started()) + std::string(1024, ' '), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        profile.Write("instance.json", row.record);
        EXPECT_EQ(Tamsel::HungCopy::Running().has_value(), row.found);
    }
    // A missing record means no other copy, reported as an empty result and not as an exception.
    std::filesystem::remove(profile.Path("instance.json"));
    EXPECT_FALSE(Tamsel::HungCopy::Running().has_value()) << "no record";
    // Looking for the copy must not harm it: both processes outlive all the lookups, including
    // those that found one.
    EXPECT_TRUE(copy.Alive());
    EXPECT_TRUE(other.Alive());
}

TEST_F(HungCopyTest, EndingTheCopyKillsThatStoppedProcess)
{
    StoppedProcess copy;
    profile.Write("instance.json", InstanceRecord(copy.Id(), copy.Started()));
    // The result owns the handle that End works on, so it has to outlive the call below.
    std::optional<Orvane::Platform::ProcessHandle> found = Tamsel::HungCopy::Running();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->Id(), copy.Id());
    EXPECT_TRUE(Tamsel::HungCopy::End(*found));
    // The child's own outcome is checked as well, so End returning true is not taken as proof of
    // the kill.
    EXPECT_EQ(copy.Outcome(), TestSupport::ChildProcess::Killed);
}

TEST_F(HungCopyTest, AHandleOutlivesItsProcessWithoutReachingAnother)
{
    StoppedProcess copy;
    profile.Write("instance.json", InstanceRecord(copy.Id(), copy.Started()));
    std::optional<Orvane::Platform::ProcessHandle> found = Tamsel::HungCopy::Running();
    ASSERT_TRUE(found.has_value());
    // Killed by its id, behind the handle's back, as if the copy had died between being found and
    // being ended.
    kill(copy.Id(), SIGKILL);
    // Has to come before the checks on the handle: a dead child that is not yet reaped keeps its
    // id and still accepts signals, so the Kill below would not fail.
    EXPECT_EQ(copy.Outcome(), TestSupport::ChildProcess::Killed);
    // Gone and reaped: the handle's kill fails instead of finding whoever takes the id next.
    EXPECT_TRUE(Tamsel::HungCopy::End(*found, std::chrono::milliseconds(100)));
    // End counts a process that is already gone as ended, so only a direct Kill shows that the
    // signal finds no target.
    EXPECT_THROW(found->Kill(), Orvane::Platform::IoError);
}

TEST_F(HungCopyTest, TheQuestionNamesTheTimeOfTheNewestSessionFile)
{
    const std::string question = "Ziver Quorin не отвечает. Дождитесь ответа или завершите программу. При завершении "
                                 "несохранённые изменения будут потеряны.";
    // Without an autosave time the question stands alone; with one, a sentence is appended and the
    // rest stays the same.
    EXPECT_EQ(Tamsel::HungCopy::QuestionText(std::nullopt), question);
    EXPECT_EQ(Tamsel::HungCopy::QuestionText("09:05"), question + " Последнее автосохранение — в 09:05.");

    // The order matters: the sessions folder must not exist yet here, then exist without files,
    // and only then receive them.
    EXPECT_EQ(Tamsel::HungCopy::LastAutosave(), std::nullopt) << "no sessions folder";
    profile.Folder("sessions/empty");
    EXPECT_EQ(Tamsel::HungCopy::LastAutosave(), std::nullopt) << "folders but no file";

    // Makes a file time from a local hour and minute on one fixed day. Years count from 1900 and
    // months from 0, so 11 is December, and -1 leaves it to mktime to decide on daylight saving
    // time.
    const auto at = [](int hour, int minute) {
        std::tm local {};
        local.tm_year = 2026 - 1900;
        local.tm_mon = 11;
        local.tm_mday = 17;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_isdst = -1;
        return std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(std::mktime(&local)));
    };
    // The newest file lies two folders down and is written second of the three, so neither a
    // search of the top folder alone nor taking the last file written would give 14:07.
    std::filesystem::last_write_time(profile.Write("sessions/a.ovsession", "a"), at(8, 15));
    std::filesystem::last_write_time(profile.Write("sessions/deep/er/b.ovsession", "b"), at(14, 7));
    std::filesystem::last_write_time(profile.Write("sessions/c.ovsession", "c"), at(11, 59));
    EXPECT_EQ(Tamsel::HungCopy::LastAutosave(), "14:07");
}

TEST_F(HungCopyTest, TheStartupCodeOfEachFailureAndItsLog)
{
    const TempFolder temporary;
    // The start error log goes to the temporary folder, so pointing TMPDIR here keeps the test's
    // logs in a folder of its own and lets the test count the files at the end.
    const ScopedVariable tmpdir("TMPDIR", temporary.Path());
    // A coded failure keeps its own code, the others are mapped by type: an IoError made from
    // ENOSPC gives DISK_FULL, for example. A null pointer stands for no known failure and still
    // gets a code.
    const struct {
        const char* name;
        std::exception_ptr failure;
        std::string code;
    } rows[] = {
        {"coded", std::make_exception_ptr(Tamsel::TamselError("ALREADY_RUNNING", "")), "ALREADY_RUNNING"},
        {"file", std::make_exception_ptr(Orvane::Platform::IoError::FromErrno(ENOSPC, "write", "/x")), "DISK_FULL"},
        {"data", std::make_exception_ptr(Tamsel::InvalidDataError("Плохой файл.")), "DAMAGED_FILE"},
        {"other", std::make_exception_ptr(std::out_of_range("index")), "UNEXPECTED"},
        {"none", nullptr, "UNKNOWN"},
    };
    const std::string log = temporary.Path("Ziver Quorin start error.log");
    // Stops the test if the log would land elsewhere, since the reads below would then look at the
    // wrong file.
    ASSERT_EQ(Tamsel::Program::StartErrorLogPath(), log);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // This call also writes the log, so it must precede the read below. The log has to equal
        // this row's text alone, which shows that each failure replaces the previous one instead
        // of being appended.
        EXPECT_EQ(Tamsel::Program::StartupCode(row.failure), row.code);
        EXPECT_EQ(TempFolder::Read(log), Tamsel::FailureText::Full(row.failure) + "\n");
    }
    // The default-made iterator marks the end, so the distance is the number of entries: after
    // five logs just the log itself may remain.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temporary.Path()), {}), 1) << "no file left beside it";
}

TEST_F(HungCopyTest, TheStartErrorLogReplacesALinkAndAnUnwritableFolderOnlyLosesTheLog)
{
    const TempFolder temporary;
    const ScopedVariable tmpdir("TMPDIR", temporary.Path());
    const std::string elsewhere = temporary.Write("elsewhere.txt", "untouched");
    // The link sits at the log's own name and points at the other file, so a log written through
    // it would overwrite "untouched".
    temporary.Link("Ziver Quorin start error.log", elsewhere);
    EXPECT_EQ(Tamsel::Program::StartupCode(std::make_exception_ptr(Tamsel::TamselError("HUNG_COPY", ""))), "HUNG_COPY");
    // The link itself must be gone, replaced by a regular log, while its target keeps its text.
    EXPECT_FALSE(std::filesystem::is_symlink(Tamsel::Program::StartErrorLogPath()));
    EXPECT_EQ(TempFolder::Read(elsewhere), "untouched");

    // From here TMPDIR names a folder that does not exist, so the log cannot be written. The code
    // must still come back, with no exception, because the log matters less than reporting the
    // failure.
    const ScopedVariable missing("TMPDIR", temporary.Path("no such folder"));
    EXPECT_EQ(Tamsel::Program::StartupCode(std::make_exception_ptr(Tamsel::TamselError("SYMLINK_REFUSED", ""))),
        "SYMLINK_REFUSED");
}

TEST_F(HungCopyTest, TheSavedThemeIsTheSettingsTextOrNone)
{
    ASSERT_EQ(Tamsel::SavedTheme::SettingsPath(), profile.Path("settings.json"));
    EXPECT_EQ(Tamsel::SavedTheme::Read(), std::nullopt) << "no settings file";
    // The theme is passed on as text without a check of its value; anything unusable gives none
    // instead of an error. The JSON in the limit rows is 17 characters long, so padding with 16384
    // - 17 spaces makes exactly 16384 bytes, which is read, and one space more makes 16385, which
    // is not.
    const struct {
        const char* name;
        std::string settings;
        std::optional<std::string> theme;
    } rows[] = {
        {"dark", R"({"theme":"Dark","other":1})", "Dark"},
        {"gray as it is", R"({"theme":"Gray"})", "Gray"},
        {"no theme", R"({"zoom":2})", std::nullopt},
        {"a number", R"({"theme":1})", std::nullopt},
        {"broken", R"({"theme":"Dark")", std::nullopt},
        {"just at the limit", R"({"theme":"Light"})" + std::string(16384 - 17, ' '), "Light"},
        {"over the limit", R"({"theme":"Light"})" + std::string(16384 - 16, ' '), std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row overwrites the same file, so Read has to look at the disk every time; a
        // remembered theme would fail the next row.
        profile.Write("settings.json", row.settings);
        EXPECT_EQ(Tamsel::SavedTheme::Read(), row.theme);
    }
}

}
