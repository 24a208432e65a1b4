// Remembering a run's printed labels for reprints: the records handed to the journal, and the
// failures that leave them unremembered without stopping the caller.
#include "appcore/reprints/ReprintDocs.h"

#include "appcore/printing/PrintClock.h"
#include "core/json/Json.h"
#include "core/services/ScopedServices.h"
#include "core/services/TamselError.h"
#include "core/text/Base64.h"
#include "documents/publication/PublicationException.h"
#include "platform/IoError.h"
#include "ReprintDocsTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <ios>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

namespace {

using namespace ReprintDocsTestSupport;
using namespace std::chrono;
using Tamsel::ReprintDocs;
namespace fs = std::filesystem;

// 14:31:01 UTC. With the fixed offset of three hours, the local time is 17:31:01.
const system_clock::time_point Evening = sys_days {2026y / December / 14} + 14h + 31min + 1s;

// Makes the recorded moment predictable, whatever the time and zone of the computer running the
// tests.
class RememberFixedTime final : public Tamsel::TimeProvider {
public:
    system_clock::time_point UtcNow() const override { return Evening; }
    seconds LocalOffset(system_clock::time_point) const override { return 3h; }
};

// RememberJob takes no folder and writes to the default one, so the destructor removes it and each
// test starts without stored documents. The clock is replaced in the constructor's body, when
// `services` and the other members already exist.
class ReprintDocsRememberTest : public testing::Test {
protected:
    ReprintDocsRememberTest() { Tamsel::PrintClock::Replace(std::make_shared<RememberFixedTime>()); }
    ~ReprintDocsRememberTest() override { fs::remove_all(ReprintDocs::DefaultFolder()); }

    const Orvane::Core::ScopedServices services;
    FakeVault vault;
    FakeJournal journal;
    ReprintDocs docs {vault, journal};
};

TEST_F(ReprintDocsRememberTest, LabelsThreeToFiveAreRecordedAsPositionsFourAndFiveWithTheirValues)
{
    const auto run = CodedRun(8, 10);
    // The range counts from zero and leaves out its end: 3 to 5 means indexes 3 and 4, recorded as
    // positions 4 and 5.
    docs.RememberJob(run, 3, 5);

    ASSERT_EQ(journal.calls.size(), 1u);
    const FakeJournal::Call& call = journal.calls[0];
    EXPECT_EQ(call.runId, "run1");
    EXPECT_EQ(call.queue, "Xprinter");
    EXPECT_EQ(call.total, 8);
    ASSERT_EQ(call.labels.size(), 2u);
    const std::string key = ReprintDocs::KeyOf(*run.Document);
    for (std::size_t n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        const Tamsel::ReprintZiver& label = call.labels[n];
        EXPECT_EQ(label.Position, static_cast<int>(4 + n));
        EXPECT_EQ(label.Doc, key);
        // The counter starts at 10 and moves by one, so index 3 has the value 13 and index 4 the
        // value 14. The code is likewise looked up by index, not by position.
        EXPECT_EQ(label.Numbers, (std::map<std::string, std::int64_t, std::less<>> {{CounterId, 13 + n}}));
        EXPECT_EQ(label.Codes, (std::map<std::string, std::string, std::less<>> {{CodeId, Code(3 + n)}}));
        EXPECT_EQ(label.At, (Tamsel::ReprintZiver::Moment {Evening, 3h}));
        EXPECT_FALSE(label.Sheet);
        EXPECT_EQ(label.Cell, 0);
    }
    // The run's document is stored plain: it holds no label's own values.
    const auto stored = docs.Load(key);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(*stored, *run.Document);
    EXPECT_TRUE(fs::exists(ReprintDocs::DefaultFolder() + "/" + key + ".json"));
}

TEST_F(ReprintDocsRememberTest, CountersMoveByTheirStep)
{
    auto run = CodedRun(6, 100);
    // The counter starts at 100 with a step of 5, so index 4 gives 100 + 4 × 5 = 120 and index 5
    // gives 125.
    run.Document = std::make_shared<const Orvane::Core::Json>(CodedLabel("Кефир", 100, 5));
    docs.RememberJob(run, 4, 6);
    ASSERT_EQ(journal.calls.size(), 1u);
    EXPECT_EQ(journal.calls[0].labels[0].Numbers.at(CounterId), 120);
    EXPECT_EQ(journal.calls[0].labels[1].Numbers.at(CounterId), 125);
}

TEST_F(ReprintDocsRememberTest, TheTitleIsTheRunsOrElseTheDocumentsTrimmed)
{
    docs.RememberJob(CodedRun(2, 10, "Партия 7"), 0, 1);
    docs.RememberJob(CodedRun(2), 0, 1);
    auto untitled = CodedRun(2);
    // The run shares a const document, so the title is erased from a copy that then takes its
    // place.
    auto document = *untitled.Document;
    document.erase("title");
    untitled.Document = std::make_shared<const Orvane::Core::Json>(std::move(document));
    docs.RememberJob(untitled, 0, 1);
    ASSERT_EQ(journal.calls.size(), 3u);
    EXPECT_EQ(journal.calls[0].title, "Партия 7");
    EXPECT_EQ(journal.calls[1].title, "Молоко 1 л");
    // With a title in neither the run nor the document, a fixed default is used.
    EXPECT_EQ(journal.calls[2].title, "Этикетка");
}

TEST_F(ReprintDocsRememberTest, NothingIsRememberedWithoutCodesOrLabels)
{
    auto uncoded = CodedRun(4);
    // Without codes there is nothing to record, even though the range covers all four labels.
    uncoded.Codes.clear();
    docs.RememberJob(uncoded, 0, 4);
    // An empty range and a reversed one are both passed over silently, before any folder is
    // created.
    docs.RememberJob(CodedRun(4), 2, 2);
    docs.RememberJob(CodedRun(4), 3, 1);
    EXPECT_TRUE(journal.calls.empty());
    EXPECT_FALSE(fs::exists(ReprintDocs::DefaultFolder()));

    // A range outside the run is an error of the caller and is thrown: the end 5 exceeds four
    // labels, and -1 lies before the first.
    EXPECT_THROW(docs.RememberJob(CodedRun(4), 2, 5), Tamsel::InvalidOperationError);
    EXPECT_THROW(docs.RememberJob(CodedRun(4), -1, 2), Tamsel::InvalidOperationError);
}

TEST_F(ReprintDocsRememberTest, FileFormatLookupAndCodedFailuresAreSwallowedAndNoOthers)
{
    using Orvane::Platform::IoError;
    // Failures are held as exception pointers because the rows have unrelated types. Each one is
    // made only when its row runs.
    struct Row {
        const char* what;
        std::function<std::exception_ptr()> failure;
        bool swallowed;
    };
    const auto io = [] { return IoError(std::make_error_code(std::errc::permission_denied), "denied", "/x"); };
    // Failures of files, publication, coded errors, Base64 and lookups leave the labels
    // unremembered and printing goes on. Invalid data, JSON text errors, misuse, overflow and lack
    // of memory reach the caller. A type moved between the groups changes what RememberJob hides.
    const Row rows[] = {
        {"file error", [&] { return std::make_exception_ptr(io()); }, true},
        {"failed publication", [&] {
             return std::make_exception_ptr(Tamsel::PublicationException(
                 "Не удалось сохранить", std::make_exception_ptr(io()), Tamsel::PublicationState::Uncertain));
         }, true},
        {"standard file-system error", [] {
             return std::make_exception_ptr(
                 fs::filesystem_error("remove", std::make_error_code(std::errc::permission_denied)));
         }, true},
        {"stream failure", [] { return std::make_exception_ptr(std::ios_base::failure("read")); }, true},
        {"coded", [] { return std::make_exception_ptr(Tamsel::TamselError("HONEST_STORE", "")); }, true},
        {"format", [] { return std::make_exception_ptr(Orvane::Core::Base64FormatError("not base64")); }, true},
        {"lookup in a map", [] { return std::make_exception_ptr(std::out_of_range("map::at")); }, true},
        {"lookup in JSON", [] {
             // Provokes the JSON library's own exception for a missing key, so the row tests the
             // type that is really thrown. The empty pointer at the end would be returned only if
             // nothing was thrown.
             try {
                 Json::object().at("id");
             } catch (...) {
                 return std::current_exception();
             }
             return std::exception_ptr();
         }, true},
        {"invalid data", [] { return std::make_exception_ptr(Tamsel::InvalidDataError("Ключ недоступен")); }, false},
        {"JSON text", [] { return std::make_exception_ptr(Tamsel::JsonParseError("bad", 3)); }, false},
        {"caller's fault", [] { return std::make_exception_ptr(Tamsel::InvalidOperationError("state")); }, false},
        {"overflow", [] { return std::make_exception_ptr(std::overflow_error("step")); }, false},
        {"out of memory", [] { return std::make_exception_ptr(std::bad_alloc()); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        journal.failure = row.failure();
        if (row.swallowed) {
            EXPECT_NO_THROW(docs.RememberJob(CodedRun(3), 0, 3));
        } else {
            EXPECT_ANY_THROW(docs.RememberJob(CodedRun(3), 0, 3));
        }
        // Holds for both groups: a failed call leaves no record, whether or not the exception came
        // through.
        EXPECT_TRUE(journal.calls.empty());
    }
}

TEST_F(ReprintDocsRememberTest, AStoreThatCannotBeWrittenLeavesTheLabelsUnremembered)
{
    // The parent must exist before a file can be put where the store's folder belongs.
    fs::create_directories(fs::path(ReprintDocs::DefaultFolder()).parent_path());
    // A file where the store's folder belongs.
    { std::ofstream(ReprintDocs::DefaultFolder()) << "x"; }
    EXPECT_NO_THROW(docs.RememberJob(CodedRun(3), 0, 3));
    EXPECT_TRUE(journal.calls.empty());

    // So does a run whose counter has no first number.
    fs::remove(ReprintDocs::DefaultFolder());
    // The blocking file is gone by now, so only the missing first number can stop this run.
    auto unnumbered = CodedRun(3);
    unnumbered.FirstNumbers.clear();
    EXPECT_NO_THROW(docs.RememberJob(unnumbered, 0, 3));
    EXPECT_TRUE(journal.calls.empty());
}

}
