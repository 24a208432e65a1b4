// A print run's rules, the documents and values of its labels, and its file object both ways.
#include "PrintRunTestSupport.h"

#include "appcore/printing/PrintClock.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "support/Failures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <regex>
#include <stdexcept>

namespace {

using namespace PrintRunTests;
using TestSupport::MessageOf;

// Builds print runs, changes one thing at a time and compares the exact text of what comes back.
// Rule checks go through Validate: its InvalidDataError message is the result, and an accepted run
// gives an empty string. The middle tests read what a run derives per label from its document,
// first numbers and codes, and the later ones take it to JSON and back, where FromJson applies the
// same rules as Validate. Most runs start from StoppedRun, which is valid as made, so a refusal
// comes from the change under test.
std::string RefusalOf(const PrintJob& run)
{
    return MessageOf<Tamsel::InvalidDataError>([&] { run.Validate(); });
}

}

TEST(PrintJob, ANewRunHasACompactGuidAndIsNotValidUntilFilled)
{
    const PrintJob run;
    // regex_match must cover the whole string, so this means exactly 32 lowercase hex digits with
    // no hyphens.
    EXPECT_TRUE(std::regex_match(run.Id, std::regex("[0-9a-f]{32}"))) << run.Id;
    EXPECT_NE(PrintJob().Id, run.Id);
    EXPECT_EQ(run.State, "running");
    EXPECT_EQ(run.Title, "");
    EXPECT_EQ(*run.Document, Json::object());
    EXPECT_EQ(run.Total, 0);
    EXPECT_FALSE(run.InFlightFirst || run.InFlightLast || run.Reserved || run.CodesRemoved);
    // The document is still an empty object here, which would fail as well; the message names the
    // count, so that rule is reported before the document's own check.
    EXPECT_EQ(RefusalOf(run), "неверные значения: количество");
}

TEST(PrintJob, ANewRunIsCreatedAtThePrintClocksLocalTime)
{
    // A clock standing at 09:00:00.250 UTC with a +03:00 offset, so the local time to expect is
    // 12:00:00.250 on the same day.
    class FixedTime final : public Tamsel::TimeProvider {
    public:
        std::chrono::system_clock::time_point UtcNow() const override
        {
            using namespace std::chrono;
            return sys_days {2025y / March / 1} + 9h + 250ms;
        }
        std::chrono::seconds LocalOffset(std::chrono::system_clock::time_point) const override { return std::chrono::hours(3); }
    };
    // The clock is replaced through a static call, not handed to the run, so it has to be in place
    // before the run is constructed and takes its creation time.
    Tamsel::PrintClock::Replace(std::make_shared<FixedTime>());
    const PrintJob run;
    // The run already holds its creation time, so the fixed clock can go before the check, and a
    // failing expectation cannot leave it behind for later tests.
    Tamsel::PrintClock::Replace(nullptr);
    // The 250 ms come out as 2500000 because the fraction is written with seven digits.
    EXPECT_EQ(run.Created.RoundTrip(), "2025-03-01T12:00:00.2500000+03:00");
}

TEST(PrintJob, EachRuleRefusesWithItsLabel)
{
    // One case: a change made in place to a valid run, and the label its refusal must name.
    struct Row {
        const char* name;
        std::function<void(PrintJob&)> change;
        const char* label; // "" for a valid run
    };
    // Most limits come in pairs, the last accepted value and the first refused one. The counter
    // steps by 2 over five labels, so the last label adds 4 × 2 = 8: a first number of
    // 999,999,999,991 ends at 999,999,999,999 and passes, while 992 at the end goes one past it.
    // 256 Cyrillic letters take 512 bytes and still pass, so queue length is not counted in bytes.
    // "total 0" also clears the codes, so the lists do not disagree with the count.
    const Row rows[] = {
        {"as made", [](PrintJob&) {}, ""},
        {"a print's numbering id", [](PrintJob& r) { r.Id = "print-0123456789abcdef0123456789ABCDEF"; }, ""},
        {"id starting with a hyphen", [](PrintJob& r) { r.Id = "-abc"; }, "id"},
        {"id ending with a hyphen", [](PrintJob& r) { r.Id = "abc-"; }, "id"},
        {"id with a dot", [](PrintJob& r) { r.Id = "abc.def"; }, "id"},
        {"id of 65", [](PrintJob& r) { r.Id = std::string(65, 'a'); }, "id"},
        {"id of 64", [](PrintJob& r) { r.Id = std::string(64, 'Z'); }, ""},
        {"empty id", [](PrintJob& r) { r.Id = ""; }, "id"},
        {"Cyrillic id", [](PrintJob& r) { r.Id = "задание"; }, "id"},
        {"total 0", [](PrintJob& r) { r.Total = 0; r.Codes.clear(); }, "количество"},
        {"sent above total", [](PrintJob& r) { r.Sent = 6; }, "количество"},
        {"sent below 0", [](PrintJob& r) { r.Sent = -1; }, "количество"},
        {"sent equal to total", [](PrintJob& r) { r.Sent = 5; }, ""},
        {"unknown state", [](PrintJob& r) { r.State = "paused"; }, "состояние"},
        {"state in another case", [](PrintJob& r) { r.State = "Done"; }, "состояние"},
        {"empty queue", [](PrintJob& r) { r.Queue = ""; }, "состояние"},
        {"queue of 256", [](PrintJob& r) { r.Queue = std::string(256, 'q'); }, ""},
        {"queue of 257", [](PrintJob& r) { r.Queue = std::string(257, 'q'); }, "состояние"},
        {"queue of 256 Cyrillic", [](PrintJob& r) { r.Queue = [] { std::string q; for (int i = 0; i < 256; ++i) q += "я"; return q; }(); }, ""},
        {"queue with a tab", [](PrintJob& r) { r.Queue = "Zebra\tZD421"; }, "состояние"},
        {"queue with U+0085", [](PrintJob& r) { r.Queue = "Zebra\xC2\x85"; }, "состояние"},
        {"batch 1 to 5 from start", [](PrintJob& r) { r.InFlightFirst = 1; r.InFlightLast = 5; }, ""},
        {"batch first only", [](PrintJob& r) { r.InFlightFirst = 1; }, "пачка в полёте"},
        {"batch last only", [](PrintJob& r) { r.InFlightLast = 1; }, "пачка в полёте"},
        {"batch not after sent", [](PrintJob& r) { r.Sent = 2; r.InFlightFirst = 4; r.InFlightLast = 5; }, "пачка в полёте"},
        {"batch ending before it begins", [](PrintJob& r) { r.InFlightFirst = 1; r.InFlightLast = 0; }, "пачка в полёте"},
        {"batch past total", [](PrintJob& r) { r.InFlightFirst = 1; r.InFlightLast = 6; }, "пачка в полёте"},
        {"counter without first number", [](PrintJob& r) { r.FirstNumbers.clear(); }, "счётчики"},
        {"first number of no counter", [](PrintJob& r) { r.FirstNumbers["other"] = 1; }, "счётчики"},
        {"negative first number", [](PrintJob& r) { r.FirstNumbers[CounterId] = -1; }, "номера"},
        {"last label at the largest number", [](PrintJob& r) { r.FirstNumbers[CounterId] = 999'999'999'991; }, ""},
        {"last label past the largest number", [](PrintJob& r) { r.FirstNumbers[CounterId] = 999'999'999'992; }, "номера"},
        {"code list of no variable", [](PrintJob& r) { r.Codes["other"] = r.Codes[CodeId]; }, "коды «Честного знака»"},
        {"no code list", [](PrintJob& r) { r.Codes.clear(); }, "коды «Честного знака»"},
        {"one code short", [](PrintJob& r) { r.Codes[CodeId].pop_back(); }, "коды «Честного знака»"},
        {"empty code to print", [](PrintJob& r) { r.Codes[CodeId][4] = ""; }, "коды «Честного знака»"},
        {"code of 512", [](PrintJob& r) { r.Codes[CodeId][4] = std::string(512, 'c'); }, ""},
        {"code of 513", [](PrintJob& r) { r.Codes[CodeId][4] = std::string(513, 'c'); }, "коды «Честного знака»"},
        {"printed code kept without text", [](PrintJob& r) { r.Sent = 1; r.Codes[CodeId][0] = ""; }, ""},
        {"codes removed from a done run", [](PrintJob& r) { r.Sent = 5; r.State = "done"; r.Codes.clear(); r.CodesRemoved = true; }, ""},
        {"codes removed but kept", [](PrintJob& r) { r.State = "done"; r.CodesRemoved = true; }, "коды «Честного знака»"},
        {"codes removed from a stopped run", [](PrintJob& r) { r.Codes.clear(); r.CodesRemoved = true; }, "коды «Честного знака»"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh run for each row, because the change is made in place and would otherwise carry
        // over into the next case.
        PrintJob run = StoppedRun();
        row.change(run);
        // An empty label stands for an accepted run, so the shared prefix is added only when there
        // is a label to follow it.
        const std::string expected = *row.label ? std::string("неверные значения: ") + row.label : "";
        EXPECT_EQ(RefusalOf(run), expected);
    }
}

TEST(PrintJob, TheLabelCountRunsToTenMillion)
{
    // A plain run has no counter and no marking codes, so its total can be raised to ten million
    // without supplying a code for each label.
    PrintJob run = PlainRun("big");
    run.Total = 10'000'000;
    EXPECT_EQ(RefusalOf(run), "");
    run.Total = 10'000'001;
    EXPECT_EQ(RefusalOf(run), "неверные значения: количество");
}

TEST(PrintJob, ABatchInFlightBeginsRightAfterTheSentLabels)
{
    // Seven of twelve labels are sent, so a batch has to begin at 8; its end at 12 is the total,
    // the furthest it may reach.
    PrintJob run = StoppedRun(12, 7);
    run.InFlightFirst = 8;
    run.InFlightLast = 12;
    EXPECT_EQ(RefusalOf(run), "");
    // Beginning at 9 would leave label 8 neither sent nor in flight.
    run.InFlightFirst = 9;
    EXPECT_EQ(RefusalOf(run), "неверные значения: пачка в полёте");
}

TEST(PrintJob, TheDocumentsOwnFailurePassesThrough)
{
    PrintJob run = StoppedRun();
    // The change is made on a copy, which then replaces the run's pointer; the document it pointed
    // to stays as it was.
    Json broken = *run.Document;
    broken.erase("ziver");
    run.Document = PreflightTests::Shared(broken);
    // The error keeps the document check's own code and field path and is not reworded into the
    // "неверные значения" form of the run's rules.
    EXPECT_EQ(TestSupport::CodeAndFieldOf([&] { run.Validate(); }), "INVALID_DOCUMENT|document.ziver");
}

TEST(PrintJob, UnfinishedAndVaries)
{
    PrintJob run = StoppedRun(5, 4);
    EXPECT_TRUE(run.Unfinished());
    // The state is still "stopped" at this point; 5 of 5 labels sent is enough to make the run
    // finished.
    run.Sent = 5;
    EXPECT_FALSE(run.Unfinished()) << "a running run with every label sent is finished";
    // Four labels are left to send, but a closed run does not count as unfinished.
    run.Sent = 1;
    run.State = "closed";
    EXPECT_FALSE(run.Unfinished());
    // The stopped run's document has a counter and a marking code; the plain run's document has
    // neither.
    EXPECT_TRUE(run.Varies());
    EXPECT_FALSE(PlainRun("plain").Varies());
}

TEST(PrintJob, EachLabelGetsItsCounterValueAndItsCode)
{
    const PrintJob run = StoppedRun();
    // The index counts from zero, so 4 asks for the fifth label.
    const PrintJob::DocumentPtr fifth = run.Ziver(4);
    // Fixing turns each variable into fixed text: the fifth label carries 100 + 4 × 2 and code 5.
    EXPECT_NE(fifth, run.Document);
    const std::string text = Orvane::Core::CompactText(*fifth);
    EXPECT_NE(text.find("№ 108"), std::string::npos) << text;
    EXPECT_NE(text.find("21S5"), std::string::npos) << text;
    // 106 is the fourth label's number, 100 + 3 × 2, so finding it would mean the index was off by
    // one.
    EXPECT_EQ(text.find("№ 106"), std::string::npos);

    const PrintJob plain = PlainRun("plain");
    // This compares pointers: the very same document comes back, not an equal copy.
    EXPECT_EQ(plain.Ziver(0), plain.Document) << "a run that does not vary prints its own document";
}

TEST(PrintJob, CodesMovesAndNumbersOfARange)
{
    PrintJob run = StoppedRun();
    // A second list shows how several are joined. No variable of the document has this id, which
    // Validate would refuse, but CodesOf does not ask for a valid run.
    run.Codes["code2"] = {"a", "b", "c", "d", "e"};
    // The range counts from zero and leaves out its end, so 1 to 3 takes the second and third
    // code. Each list gives its whole stretch before the next list begins.
    EXPECT_EQ(run.CodesOf(1, 3), (std::vector<std::string> {Code(2), Code(3), "b", "c"}));
    EXPECT_TRUE(run.CodesOf(2, 2).empty());
    // Only five codes exist, so an end of 6 throws instead of returning a shorter list.
    EXPECT_THROW(run.CodesOf(3, 6), std::out_of_range);

    // Both ends are counter values at zero-based positions: 100 + 2 × 2 = 104 before the range and
    // 100 + 5 × 2 = 110 after it, the number the next label would take.
    const auto moves = run.Move(2, 5);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(Orvane::Core::ValueRules::S(moves[0].variable.get(), "id"), CounterId);
    EXPECT_EQ(moves[0].from, 104);
    EXPECT_EQ(moves[0].to, 110);

    // Numbers counts labels from one, unlike Ziver and CodesOf: label 1 has 100 and label 3 has
    // 100 + 2 × 2 = 104.
    EXPECT_EQ(run.Numbers(1), "«Номер» 100");
    EXPECT_EQ(run.Numbers(3), "«Номер» 104");
    EXPECT_EQ(PlainRun("plain").Numbers(1), "");
}

TEST(PrintJob, TheFileObjectHasItsKeysInOrderAndReadsBackEqual)
{
    PrintJob run = StoppedRun(5, 2);
    run.Title = "Партия 7";
    // With two labels sent, the batch must begin at 3 for FromJson to accept the object later on.
    run.InFlightFirst = 3;
    run.InFlightLast = 4;
    run.Reserved = true;
    const Json object = run.ToJson();
    std::vector<std::string> keys;
    // The keys are collected in the order they are iterated, so the comparison below checks their
    // order as well as their presence.
    for (const auto& [key, value] : object.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string> {"version", "id", "title", "created", "queue", "total", "sent",
                        "inFlightFirst", "inFlightLast", "state", "firstNumbers", "reserved", "codesRemoved",
                        "document", "codes"}));
    EXPECT_EQ(object["codes"][CodeId][0], Code(1)) << "the record itself keeps every code in full";

    const PrintJob back = PrintJob::FromJson(object);
    EXPECT_EQ(back.ToJson(), object);
    EXPECT_EQ(back.Created, run.Created);

    // A missing key and a null both read as no batch, and a missing "reserved" reads as false.
    Json noBatch = object;
    noBatch.erase("inFlightFirst");
    noBatch["inFlightLast"] = nullptr;
    noBatch.erase("reserved");
    noBatch["sent"] = 1;
    const PrintJob withoutBatch = PrintJob::FromJson(noBatch);
    EXPECT_FALSE(withoutBatch.InFlightFirst || withoutBatch.InFlightLast || withoutBatch.Reserved);
}

TEST(PrintJob, AnotherVersionOrShapeIsAnUnknownFormat)
{
    const Json good = StoppedRun().ToJson();
    struct Row {
        const char* name;
        std::function<void(Json&)> change;
        const char* failure;
    };
    // A wrong version or shape gives one common message. Missing codes are not a shape error: the
    // object is read on, and the rule that the code variable needs its list refuses it. "sent" of
    // 9 likewise reads well and fails against the total of 5.
    const Row rows[] = {
        {"version 2", [](Json& j) { j["version"] = 2; }, "неизвестный формат"},
        {"version as text", [](Json& j) { j["version"] = "1"; }, "неизвестный формат"},
        {"no version", [](Json& j) { j.erase("version"); }, "неизвестный формат"},
        {"document an array", [](Json& j) { j["document"] = Json::array(); }, "неизвестный формат"},
        {"first numbers missing", [](Json& j) { j.erase("firstNumbers"); }, "неизвестный формат"},
        {"created not a time", [](Json& j) { j["created"] = "вчера"; }, "неизвестный формат"},
        {"created without offset", [](Json& j) { j["created"] = "2026-12-14T17:31:01.1234567"; }, "неизвестный формат"},
        {"codes not lists", [](Json& j) { j["codes"][CodeId] = "x"; }, "неизвестный формат"},
        {"codes missing", [](Json& j) { j.erase("codes"); }, "неверные значения: коды «Честного знака»"},
        {"sent beyond total", [](Json& j) { j["sent"] = 9; }, "неверные значения: количество"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Json object = good;
        row.change(object);
        EXPECT_EQ(MessageOf<Tamsel::InvalidDataError>([&] { PrintJob::FromJson(object); }), row.failure);
    }
    // Missing or mistyped plain fields are reported by code and field name instead of by the
    // common format message.
    Json noTotal = good;
    noTotal.erase("total");
    EXPECT_EQ(TestSupport::CodeAndFieldOf([&] { PrintJob::FromJson(noTotal); }), "INVALID_NUMBER|total");
    Json fractionalSent = good;
    // A fraction is refused, not cut to 1.
    fractionalSent["sent"] = 1.5;
    EXPECT_EQ(TestSupport::CodeAndFieldOf([&] { PrintJob::FromJson(fractionalSent); }), "INVALID_NUMBER|sent");
    Json noQueue = good;
    noQueue.erase("queue");
    EXPECT_EQ(TestSupport::CodeAndFieldOf([&] { PrintJob::FromJson(noQueue); }), "MISSING_STRING|queue");
}

TEST(PrintJob, CreationTimesKeepTheirOffsetAndSevenFractionDigits)
{
    using Tamsel::OffsetDateTime;
    const OffsetDateTime moscow = OffsetDateTime::Parse("2026-12-14T17:31:01.1234567+03:00");
    EXPECT_EQ(moscow.RoundTrip(), "2026-12-14T17:31:01.1234567+03:00");
    EXPECT_EQ(moscow.offset, std::chrono::minutes(180));
    // 14:31 UTC and 17:31 at +03:00 are the same moment, so the instants match though the offsets
    // differ.
    EXPECT_EQ(OffsetDateTime::Parse("2026-12-14T14:31:01.1234567Z").instant, moscow.instant);
    // "Z" is written back as +00:00, and a missing fraction as seven zeros.
    EXPECT_EQ(OffsetDateTime::Parse("2026-12-14T14:31:01Z").RoundTrip(), "2026-12-14T14:31:01.0000000+00:00");
    EXPECT_EQ(OffsetDateTime::Parse("2026-01-01T00:00:00.5-09:30").RoundTrip(), "2026-01-01T00:00:00.5000000-09:30");
    // In turn: a day February does not have, a space in place of "T", eight fraction digits, hour
    // 24, and an offset hour of one digit.
    for (const char* bad : {"2026-02-30T00:00:00Z", "2026-12-14 17:31:01Z", "2026-12-14T17:31:01.12345678Z",
             "2026-12-14T24:00:00Z", "2026-12-14T17:31:01+3:00"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(MessageOf<Tamsel::InvalidDataError>([&] { OffsetDateTime::Parse(bad); }), "неизвестный формат");
    }
}
