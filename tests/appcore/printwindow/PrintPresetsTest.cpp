// The presets file: its read rule and size edge, writes that always read back, changes under the
// lock, and storing a named preset whose entry another copy changes while the user is asked.
#include "appcore/printwindow/PrintPresets.h"

#include "core/services/TamselError.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <coroutine>
#include <filesystem>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace PrintPresetsTesting {

// The coroutine's frame holds the task and the answer, so they are named with linkage rather than
// file-local. The task runs at once to its end; the questions answer at once too.
struct EagerPresetTask {
    // When the body ends, either value or failure is set, and Result() reads whichever it is.
    struct promise_type {
        std::optional<bool> value;
        std::exception_ptr failure;

        EagerPresetTask get_return_object() { return EagerPresetTask {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        // Not suspending at the start runs the body inside the call that creates the task, so no
        // one has to resume it.
        std::suspend_never initial_suspend() noexcept { return {}; }
        // Suspending at the end keeps the frame alive after the body is done. Without it the frame
        // would destroy itself and Result() would read a dead promise; in return the task must
        // destroy the frame.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_value(bool result) { value = result; }
        // An exception from the body is kept here and thrown again by Result(), so a test sees it
        // as if from a plain call.
        void unhandled_exception() { failure = std::current_exception(); }
    };

    explicit EagerPresetTask(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    // The source is left with a null handle, so that just one of the two tasks destroys the frame.
    EagerPresetTask(EagerPresetTask&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    // A copy would hold the same handle and destroy the frame a second time.
    EagerPresetTask(const EagerPresetTask&) = delete;
    ~EagerPresetTask()
    {
        if (handle_) {
            handle_.destroy();
        }
    }

    bool Result() const
    {
        // The failure is looked at first, because value is empty when the body threw.
        if (handle_.promise().failure) {
            std::rethrow_exception(handle_.promise().failure);
        }
        return handle_.promise().value.value();
    }

private:
    std::coroutine_handle<promise_type> handle_;
};

// An awaitable that is ready at once: await_ready returns true, so the awaiting coroutine goes
// straight to await_resume. A real suspension would leave the eager task unfinished, since nothing
// here resumes it.
struct ReadyAnswer {
    bool value;
    bool await_ready() const noexcept { return true; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    bool await_resume() const noexcept { return value; }
};

}

namespace {

using Orvane::Core::Json;
namespace PrintPresets = Tamsel::PrintPresets;

constexpr const char* PresetsFileName = "runtime/profile/print-presets.json";

// A root whose compact text has exactly `bytes` bytes.
std::string PresetsRootOfSize(std::size_t bytes)
{
    // The head is 33 bytes and the closing quote and brace take 2, so a size of 262,143 gets
    // 262,108 fill characters. A size below 35 would wrap the unsigned subtraction.
    const std::string head = R"({"version":1,"presets":{},"pad":")";
    return head + std::string(bytes - head.size() - 2, 'x') + "\"}";
}

class PrintPresetsTest : public testing::Test {
protected:
    // Writes the raw text past the program's own save, so a test can plant content that the save
    // would refuse.
    std::string Write(const std::string& text) const { return folder.Write(PresetsFileName, text); }
    Json File() const { return Json::parse(TempFolder::Read(path)); }

    // Stores the preset, answering each question from `answers` in turn after `meanwhile` ran for it;
    // the questions' copies are kept in `asked`.
    bool Save(Json& root, const std::string& name, const Json& preset, std::vector<bool> answers,
        const std::function<void(std::size_t question)>& meanwhile = {})
    {
        // The question's number is its index in asked, so the copy is pushed before meanwhile and
        // the answer use that index. One question more than there are answers makes at() throw,
        // and Result() brings that exception to the test.
        const auto ask = [&](const Json& existing) {
            asked.push_back(existing);
            if (meanwhile) {
                meanwhile(asked.size() - 1);
            }
            return PrintPresetsTesting::ReadyAnswer {answers.at(asked.size() - 1)};
        };
        // The task has run to its end by the time the call returns, so the lambda and the
        // references it captured outlive their use.
        return Tamsel::TrySavePrintPreset<PrintPresetsTesting::EagerPresetTask, PrintPresetsTesting::ReadyAnswer>(
            root, name, preset, ask, path)
            .Result();
    }

    TempFolder folder;
    // Must stay below folder, because members are initialised in the order of declaration and the
    // path is taken from the folder.
    const std::string path = folder.Path(PresetsFileName);
    std::vector<Json> asked;
};

TEST_F(PrintPresetsTest, AFileOfTheLimitIsBadAndOneByteLessReads)
{
    struct Row {
        std::string text;
        bool good;
    };
    // presets has to be there and be an object, and a name given twice spoils the whole file. The
    // other keys may hold values of any kind, as last and other show.
    const Row rows[] = {
        {PresetsRootOfSize(262'144), false},
        {PresetsRootOfSize(262'143), true},
        {R"({"version":1,"presets":[]})", false},
        {R"({"version":1})", false},
        {R"([{"presets":{}}])", false},
        {R"({"presets":{"a":{"copies":2}},"last":{"copies":3},"other":[1]})", true},
        {R"({"presets":{"a":1,"a":2}})", false},
        {R"({"presets":{})", false},
        {"", false},
    };
    for (const Row& row : rows) {
        // Cut to 60 characters, or a failure would print a quarter of a million of them.
        SCOPED_TRACE(row.text.substr(0, 60));
        Write(row.text);
        // With false a bad file reads as a new root; with true the same file throws.
        const Json lenient = Tamsel::ReadPrintPresets(false, path);
        if (row.good) {
            EXPECT_EQ(lenient, Json::parse(row.text));
            EXPECT_EQ(Tamsel::ReadPrintPresets(true, path), lenient);
        } else {
            EXPECT_EQ(lenient, PrintPresets::NewRoot());
            EXPECT_ANY_THROW(Tamsel::ReadPrintPresets(true, path));
        }
        // Reading must leave even a bad file byte for byte as it was, not replace it with the new
        // root.
        EXPECT_EQ(TempFolder::Read(path), row.text);
    }
    Write(PresetsRootOfSize(262'144));
    try {
        Tamsel::ReadPrintPresets(true, path);
        ADD_FAILURE();
    } catch (const Tamsel::InvalidDataError& failure) {
        EXPECT_STREQ(failure.what(), PrintPresets::Unreadable);
    }
    Write("{");
    // Broken syntax has its own error type, apart from the InvalidDataError for a file that is too
    // large.
    EXPECT_THROW(Tamsel::ReadPrintPresets(true, path), Tamsel::JsonParseError);
}

TEST_F(PrintPresetsTest, AMissingFileReadsAsNewAndEveryWriteReadsBack)
{
    EXPECT_EQ(Tamsel::ReadPrintPresets(true, path), PrintPresets::NewRoot());
    EXPECT_EQ(PrintPresets::NewRoot().dump(), R"({"version":1,"presets":{}})");

    // The largest text that can be read is also the largest that can be saved. One byte more is
    // refused on saving, since the file could not be read back.
    const Json largest = Json::parse(PresetsRootOfSize(262'143));
    Tamsel::SavePrintPresets(largest, path);
    EXPECT_EQ(Tamsel::ReadPrintPresets(true, path), largest);

    try {
        Tamsel::SavePrintPresets(Json::parse(PresetsRootOfSize(262'144)), path);
        ADD_FAILURE();
    } catch (const Tamsel::TamselError& failure) {
        EXPECT_EQ(failure.Code(), "OUTPUT_LIMIT");
    }
    // The refused save has left the earlier file whole.
    EXPECT_EQ(Tamsel::ReadPrintPresets(true, path), largest);
}

TEST_F(PrintPresetsTest, AFileBehindALinkIsNeverRead)
{
    const std::string elsewhere = folder.Write("elsewhere.json", R"({"presets":{"a":{}}})");
    // Clears the place for the link; removing a file that does not exist is no error.
    std::filesystem::remove(path);
    folder.Link(PresetsFileName, elsewhere);
    // The linked file holds valid presets, so it is the link that gets refused and not the
    // content.
    EXPECT_EQ(Tamsel::ReadPrintPresets(false, path), PrintPresets::NewRoot());
    EXPECT_THROW(Tamsel::ReadPrintPresets(true, path), Tamsel::TamselError);
}

TEST_F(PrintPresetsTest, AnUpdateWritesOnlyWhenTheChangeSaysSoAndNeverOverABadFile)
{
    // Returning false skips the write, yet the returned root still carries the change made in
    // memory.
    const Json root = Tamsel::UpdatePrintPresets([](Json& file) {
        file["presets"]["a"] = Json::object();
        return false;
    }, path);
    EXPECT_TRUE(root["presets"].contains("a"));
    EXPECT_EQ(TempFolder::Read(path), "");

    Tamsel::UpdatePrintPresets([](Json& file) {
        file["presets"]["a"] = Json::object();
        return true;
    }, path);
    EXPECT_EQ(TempFolder::Read(path), R"({"version":1,"presets":{"a":{}}})");

    Write(R"({"presets":[]})");
    bool called = false;
    // The lambda assigns and returns true in one expression. It must not run at all on a file that
    // cannot be read, or its result would overwrite that file.
    EXPECT_THROW(Tamsel::UpdatePrintPresets([&called](Json&) { return called = true; }, path), Tamsel::InvalidDataError);
    EXPECT_FALSE(called);
    EXPECT_EQ(TempFolder::Read(path), R"({"presets":[]})");
}

TEST_F(PrintPresetsTest, SavingAsksOnlyBeforeReplacingAndAgainWhenTheEntryChangedMeanwhile)
{
    const Json old = Json::parse(R"({"copies":2})");
    const Json mine = Json::parse(R"({"copies":5})");
    const Json theirs = Json::parse(R"({"copies":9})");
    struct Row {
        const char* what;
        bool exists;
        std::vector<bool> answers;
        // What another copy of the program does to the entry while question n is open.
        std::optional<Json> changedTo;
        std::size_t questions;
        bool saved;
    };
    // In changedTo, nullopt means that nobody touches the entry, while a null Json means that it
    // was removed. A removal also leads to a second question, although there is nothing left to
    // replace.
    const Row rows[] = {
        {"a new name is stored without a question", false, {}, std::nullopt, 0, true},
        {"declining keeps the old preset", true, {false}, std::nullopt, 1, false},
        {"confirming replaces it", true, {true}, std::nullopt, 1, true},
        {"a change meanwhile is asked about again", true, {true, true}, theirs, 2, true},
        {"and may be declined then", true, {true, false}, theirs, 2, false},
        {"a removal meanwhile is asked about again", true, {true, true}, Json(), 2, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        asked.clear();
        Json file = PrintPresets::NewRoot();
        if (row.exists) {
            file["presets"]["Мой"] = old;
        }
        // An unrelated entry, there to show that storing one preset leaves its neighbours alone.
        file["presets"]["Другой"] = theirs;
        Tamsel::SavePrintPresets(file, path);

        // The caller's copy does not know the stored entry, so the question has to come from the
        // file.
        Json local = PrintPresets::NewRoot();
        const auto meanwhile = [&](std::size_t question) {
            // The entry changes during the first question alone. The second answer therefore meets
            // the entry it was asked about, and the loop of questions ends.
            if (question != 0 || !row.changedTo) {
                return;
            }
            const Json to = *row.changedTo;
            // The change comes from a real second process through the same update call, so it can
            // succeed only if the open question does not shut other writers out.
            const int outcome = TestSupport::ChildProcess::Run([&] {
                Tamsel::UpdatePrintPresets([&to](Json& other) {
                    if (to.is_null()) {
                        other["presets"].erase("Мой");
                    } else {
                        other["presets"]["Мой"] = to;
                    }
                    return true;
                }, path);
            });
            // This leaves the lambda alone; Save goes on after a failure here.
            ASSERT_EQ(outcome, TestSupport::ChildProcess::Succeeded);
        };
        EXPECT_EQ(Save(local, "Мой", mine, row.answers, meanwhile), row.saved);
        ASSERT_EQ(asked.size(), row.questions);
        if (row.questions > 0) {
            EXPECT_EQ(asked[0], old);
        }
        if (row.questions > 1) {
            EXPECT_EQ(asked[1], *row.changedTo);
        }
        const Json stored = File()["presets"];
        // A missing entry is compared as null, so one check covers all outcomes: mine when saved,
        // otherwise what the other process left, otherwise the old preset.
        EXPECT_EQ(stored.contains("Мой") ? stored["Мой"] : Json(),
            row.saved ? mine : (row.changedTo ? *row.changedTo : old));
        EXPECT_EQ(stored["Другой"], theirs);
        // The caller's root takes over the stored presets even when the user declined.
        EXPECT_EQ(local["presets"], stored);
    }
}

TEST_F(PrintPresetsTest, RenameAndDeleteActOnlyOnTheEntryAsShown)
{
    const Json shown = Json::parse(R"({"copies":2})");
    Json file = PrintPresets::NewRoot();
    file["presets"]["a"] = shown;
    file["presets"]["b"] = Json::parse(R"({"copies":3})");
    Tamsel::SavePrintPresets(file, path);

    // The new name is taken, so nothing is renamed and b is not overwritten.
    EXPECT_TRUE(Tamsel::RenamePrintPreset("a", "b", shown, path)["presets"].contains("a"));
    // The copy shown to the user differs from the stored entry, so the rename is left undone
    // without an error.
    EXPECT_TRUE(Tamsel::RenamePrintPreset("a", "c", Json::parse(R"({"copies":7})"), path)["presets"].contains("a"));
    const Json renamed = Tamsel::RenamePrintPreset("a", "c", shown, path);
    EXPECT_FALSE(renamed["presets"].contains("a"));
    EXPECT_EQ(renamed["presets"]["c"], shown);
    EXPECT_EQ(File(), renamed);

    EXPECT_TRUE(Tamsel::DeletePrintPreset("c", Json::parse(R"({"copies":1})"), path)["presets"].contains("c"));
    EXPECT_FALSE(Tamsel::DeletePrintPreset("c", shown, path)["presets"].contains("c"));
    EXPECT_FALSE(Tamsel::DeletePrintPreset("gone", shown, path)["presets"].contains("gone"));
    EXPECT_EQ(File()["presets"], Json::parse(R"({"b":{"copies":3}})"));
}

TEST_F(PrintPresetsTest, TheLastSettingsKeepTheNamedPresets)
{
    Json file = PrintPresets::NewRoot();
    file["presets"]["a"] = Json::parse(R"({"copies":2})");
    // A key that the program does not use here must survive each rewrite of the file.
    file["extra"] = true;
    Tamsel::SavePrintPresets(file, path);

    Tamsel::PrintWindowJob job;
    job.printer = "label58";
    job.copies = 4;
    // Six per sheet and fit differ from the defaults, so the check against WithoutLayout() shows
    // that they were stripped.
    job.perSheet = 6;
    job.fit = true;
    Json windowRoot = PrintPresets::NewRoot();
    Tamsel::RecordLastLabelPrint(windowRoot, job, path);
    EXPECT_EQ(windowRoot["last"], job.WithoutLayout().ToJson());
    EXPECT_EQ(File()["last"], job.WithoutLayout().ToJson());
    EXPECT_EQ(File()["presets"], file["presets"]);
    EXPECT_EQ(File()["extra"], true);

    Tamsel::RecordLastSheetPrinter("office", path);
    Tamsel::PrintWindowJob expected = job.WithoutLayout();
    // Recording a sheet printer replaces the printer name and leaves the other last settings as
    // they were.
    expected.printer = "office";
    EXPECT_EQ(File()["last"], expected.ToJson());
    EXPECT_EQ(File()["presets"], file["presets"]);
}

}
