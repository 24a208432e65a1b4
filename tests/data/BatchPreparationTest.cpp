// All the chosen rows of a batch a step at a time: arguments, progress every 32 labels, the failures
// that end a run, cancellation and the 64 MiB cap.
#include "data/batch/BatchPreparation.h"

#include "BatchFixtures.h"

#include "core/json/CompactTextSize.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "support/Failures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <system_error>
#include <vector>

using BatchFixtures::Calls;
using BatchFixtures::Element;
using BatchFixtures::Json;
using Orvane::BatchPrint::BatchCallbacks;
using Orvane::BatchPrint::BatchPreparation;
using Orvane::BatchPrint::BatchRequest;
using Orvane::BatchPrint::BatchResult;
using Tamsel::InvalidDataError;
using TestSupport::MessageOf;

namespace {

// One text bound to the column "Имя" and a barcode bound to "EAN", over rows "Товар 0", "Товар 1", …
BatchRequest PreparedRows(std::size_t count)
{
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = 0; i < count; ++i) {
        // Adding 10000 keeps the last part five digits long, so barcodes stay 13 characters for up
        // to 90000 rows: i = 32 gives 4600000010032. The cap test relies on this equal length.
        rows.push_back({"Товар " + std::to_string(i), "46000000" + std::to_string(10000 + i)});
    }
    BatchRequest request = BatchFixtures::Request(
        BatchFixtures::Template({Element("text", "Имя"), Element("code128", "Код")}),
        BatchFixtures::Table({"Имя", "EAN"}, std::move(rows)));
    // The keys are element names. Both elements need an entry, since neither has a field in its
    // own text; without one the run fails with «Не задано соответствие».
    request.Mapping = {{"Имя", {.State = "Имя", .Column = "Имя"}}, {"Код", {.State = "EAN", .Column = "EAN"}}};
    request.Purpose = "redesign";
    request.Revision = 41;
    return request;
}

// Steps until the run ends, as the caller's loop does; each pause is logged after the progress report.
BatchResult RunToEnd(BatchPreparation& preparation, Calls& calls)
{
    while (true) {
        // An empty optional means a pause and a value means the end. The loop must stop at the
        // value, because one more Step would throw; a failure of the run passes through here as an
        // exception.
        if (std::optional<BatchResult> result = preparation.Step()) {
            return std::move(*result);
        }
        calls.log.push_back("pause");
    }
}

std::vector<std::string> Only(const std::vector<std::string>& log, const std::string& prefix)
{
    std::vector<std::string> kept;
    for (const std::string& line : log) {
        // The prefix "p" keeps both "progress:" and "pause" lines in their logged order and drops
        // "encode:" and "validate:".
        if (line.starts_with(prefix)) {
            kept.push_back(line);
        }
    }
    return kept;
}

}

TEST(BatchPreparation, MissingArgumentsAreNamedInTheirOrder)
{
    // The lambdas capture nothing, so they fit a plain function pointer and reach the request and
    // callbacks only through the references passed in.
    const struct {
        const char* name;
        void (*leaveOut)(BatchRequest&, BatchCallbacks&);
    } arguments[] = {
        {"request.Table", [](BatchRequest& r, BatchCallbacks&) { r.Table.reset(); }},
        {"sameContext", [](BatchRequest&, BatchCallbacks& c) { c.SameContext = nullptr; }},
        {"encodeBarcode", [](BatchRequest&, BatchCallbacks& c) { c.EncodeBarcode = nullptr; }},
        {"validateDocument", [](BatchRequest&, BatchCallbacks& c) { c.ValidateDocument = nullptr; }},
        {"barcodeErrors", [](BatchRequest&, BatchCallbacks& c) { c.BarcodeErrors = nullptr; }},
        {"nextId", [](BatchRequest&, BatchCallbacks& c) { c.NextId = nullptr; }},
        {"modifiedAt", [](BatchRequest&, BatchCallbacks& c) { c.ModifiedAt = nullptr; }},
        {"progress", [](BatchRequest&, BatchCallbacks& c) { c.Progress = nullptr; }},
    };
    // Each case leaves out one argument and every one after it, so the name shows the order too.
    for (std::size_t missing = 0; missing < std::size(arguments); ++missing) {
        SCOPED_TRACE(arguments[missing].name);
        Calls calls;
        BatchRequest request = PreparedRows(1);
        BatchCallbacks callbacks = BatchFixtures::Recording(calls);
        for (std::size_t i = missing; i < std::size(arguments); ++i) {
            arguments[i].leaveOut(request, callbacks);
        }
        // No Step is called: the constructor itself must refuse, and the whole message is the
        // argument's name.
        EXPECT_EQ(MessageOf<std::invalid_argument>([&] { BatchPreparation(request, {}, callbacks); }),
            arguments[missing].name);
        // The refusal comes before any logging callback has been used.
        EXPECT_TRUE(calls.log.empty());
    }
}

TEST(BatchPreparation, ThirtyThreeRowsGiveOneProgressReportAndThirtyThreeLabels)
{
    BatchRequest request = PreparedRows(33);
    // The key is the zero-based row index, so this is the 33rd row, source row 34. The other 32
    // rows have no entry and count as 1 each, which makes the total 32 + 5 = 37.
    request.RowQuantities[32] = "5";
    Calls calls;
    BatchPreparation preparation(request, {}, BatchFixtures::Recording(calls));
    const BatchResult result = RunToEnd(preparation, calls);

    ASSERT_EQ(result.Labels.size(), 33U);
    EXPECT_EQ(Only(calls.log, "p"), (std::vector<std::string> {"progress:32/33", "pause"}));
    // The pause comes after the 32nd label is checked, before the 33rd is made.
    const auto pause = std::find(calls.log.begin(), calls.log.end(), "pause");
    // The entry just before the pause is the progress report, so two back is the last check of the
    // group: index 31, source row 33.
    EXPECT_EQ(*(pause - 2), "validate:Товары — 33");
    EXPECT_EQ(*(pause + 1), "encode:4600000010032");
    EXPECT_EQ(result.Labels[0].Name, "Товары · 2");
    EXPECT_EQ((*result.Labels[0].Document)["elements"][0]["text"], "Товар 0");
    EXPECT_EQ(result.Labels[32].Name, "Товары · 34");
    EXPECT_EQ(result.Labels[32].Quantity, 5);
    EXPECT_EQ(result.Total, 32 + 5);
    EXPECT_EQ(result.Purpose, "redesign");
    EXPECT_EQ(result.Revision, 41);
    // A run hands out its result once; after that it is over, and Step throws instead of returning
    // the labels again.
    EXPECT_THROW(preparation.Step(), Tamsel::InvalidOperationError);
}

TEST(BatchPreparation, ProgressComesAtEveryThirtySecondLabelAndNotForTheLastGroup)
{
    // The counts sit on both sides of a group's edge. With 0 or 31 rows the first Step returns the
    // result without a report; 64 and 65 both give reports at 32 and 64, and the 65th label gets
    // none of its own.
    for (const std::size_t count : {0, 31, 32, 64, 65}) {
        SCOPED_TRACE(count);
        Calls calls;
        BatchPreparation preparation(PreparedRows(count), {}, BatchFixtures::Recording(calls));
        EXPECT_EQ(RunToEnd(preparation, calls).Labels.size(), count);
        std::vector<std::string> expected;
        // The bound is inclusive: 32 rows still give "progress:32/32" and a pause, although no
        // label is left to make, and the result comes from the next Step.
        for (std::size_t done = 32; done <= count; done += 32) {
            expected.push_back("progress:" + std::to_string(done) + "/" + std::to_string(count));
            expected.push_back("pause");
        }
        EXPECT_EQ(Only(calls.log, "p"), expected);
    }
}

TEST(BatchPreparation, ARowListedTwiceGivesTwoLabelsWithFreshIds)
{
    BatchRequest request = PreparedRows(3);
    // Index 1 is source row 3, which is the number that both titles and both names show. The list
    // decides what is made, so the table's other two rows give no label.
    request.Rows = {1, 1};
    Calls calls;
    BatchPreparation preparation(request, {}, BatchFixtures::Recording(calls));
    const BatchResult result = RunToEnd(preparation, calls);
    ASSERT_EQ(result.Labels.size(), 2U);
    const Json& first = *result.Labels[0].Document;
    const Json& second = *result.Labels[1].Document;
    EXPECT_EQ(first["title"], "Товары — 3");
    EXPECT_EQ(second["title"], first["title"]);
    EXPECT_EQ(result.Labels[0].Name, "Товары · 3");
    EXPECT_EQ(result.Labels[1].Name, result.Labels[0].Name);
    EXPECT_EQ(first["id"], "id-1");
    EXPECT_EQ(second["id"], "id-2");
    // Each listing counts its own quantity, 1 by default, so the repeated row adds 2.
    EXPECT_EQ(result.Total, 2);
}

TEST(BatchPreparation, AFailingRowEndsTheRunNamedByTheRow)
{
    // Messages are compared whole, prefix included. A failure tied to a row starts with the row's
    // name or its source number, while changed parameters are reported without any row. Row 0 has
    // to fail in the cases that keep the full list, since row 1 would otherwise fail by itself
    // with a different message.
    const struct {
        const char* name;
        void (*change)(BatchRequest&, Calls&);
        std::string message;
    } cases[] = {
        {"a stale mapping fails the first row",
            [](BatchRequest& r, Calls&) { r.Mapping["Старый"] = {.State = "skip", .Column = std::nullopt}; },
            "Строка 2: Шаблон больше не содержит связанный объект. Удалите устаревшее соответствие перед "
            "подготовкой."},
        {"the row's own name",
            [](BatchRequest& r, Calls&) {
                r.Mapping.erase("Имя");
                // The function receives the zero-based index, hence «Товар №0» for the row that is
                // otherwise called «Строка 2».
                r.RowName = [](std::int32_t row) -> std::optional<std::string> {
                    return "Товар №" + std::to_string(row);
                };
            },
            "Товар №0: Не задано соответствие: Имя"},
        {"a row name function that gives none",
            [](BatchRequest& r, Calls&) {
                r.Mapping.erase("Имя");
                // An empty optional falls back to the source number, just as when no function is
                // set.
                r.RowName = [](std::int32_t) -> std::optional<std::string> { return std::nullopt; };
            },
            "Строка 2: Не задано соответствие: Имя"},
        {"a coded failure of a callback gives its plain reason",
            [](BatchRequest& r, Calls&) { r.Rows = {1}; }, "Строка 3: значение не подходит"},
        {"barcode problems joined",
            [](BatchRequest&, Calls& c) { c.barcodeErrors = {"Неверная контрольная цифра", "Мало места"}; },
            "Строка 2: Неверная контрольная цифра; Мало места"},
        {"a quantity failure names the source row, not the row's name",
            [](BatchRequest& r, Calls&) {
                r.QuantityMode = "column";
                // No ColumnQuantities entry is added, so row 0 has no quantity to read in column
                // mode. The row name set next must not show up in the message.
                r.QuantityColumn = "Кол-во";
                r.RowName = [](std::int32_t) -> std::optional<std::string> { return "Товар"; };
            },
            "Строка 2, столбец «Кол-во», количество: Количество должно быть целым числом 1–999999"},
        {"the parameters changed",
            [](BatchRequest&, Calls& c) { c.sameContext = false; },
            "Параметры подготовки изменились; прежние источники сохранены"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        BatchRequest request = PreparedRows(3);
        Calls calls;
        row.change(request, calls);
        BatchCallbacks callbacks = BatchFixtures::Recording(calls);
        // Row 1's barcode is refused by the encoder with a coded failure whose field is not Russian.
        callbacks.EncodeBarcode = [&calls](Json& element) {
            calls.log.push_back("encode");
            if (element["barcodeValue"] == "4600000010001") {
                throw Tamsel::TamselError("BARCODE_INVALID", "value");
            }
        };
        // Construction and run share one lambda, so the case holds whichever of the two throws.
        EXPECT_EQ(MessageOf<InvalidDataError>([&] {
            BatchPreparation preparation(request, {}, callbacks);
            RunToEnd(preparation, calls);
        }),
            row.message);
    }
}

TEST(BatchPreparation, AStopAskedForEndsTheRunBeforeTheNextRow)
{
    std::stop_source stop;
    Calls calls;
    BatchCallbacks callbacks = BatchFixtures::Recording(calls);
    // Asked for while the caller pauses after the first group.
    callbacks.Progress = [&](std::size_t, std::size_t) { stop.request_stop(); };
    BatchPreparation preparation(PreparedRows(40), stop.get_token(), callbacks);
    // The stop is requested inside this Step, from its progress report, yet the Step still ends as
    // an ordinary pause; the request is noticed by the next one.
    EXPECT_EQ(preparation.Step(), std::nullopt);
    // Each label takes a new id, so an unchanged count shows that no further row was begun.
    const int idsBefore = calls.ids;
    // Caught by hand rather than with EXPECT_THROW, because the error code has to be checked as
    // well as the type.
    try {
        preparation.Step();
        ADD_FAILURE() << "the run went on";
    } catch (const std::system_error& failure) {
        EXPECT_EQ(failure.code(), std::errc::operation_canceled);
    }
    EXPECT_EQ(calls.ids, idsBefore);
    // Cancellation ends the run for good: another Step reports a finished run, not a second
    // cancellation.
    EXPECT_THROW(preparation.Step(), Tamsel::InvalidOperationError);
}

TEST(BatchPreparation, TheDocumentsTogetherMayReach64MiBAndNoMore)
{
    // Sixteen labels of 4 MiB each reach the cap exactly; one byte more fails it. Every label gets
    // the same id, so that all but the bound text are of one size.
    Calls calls;
    BatchCallbacks callbacks = BatchFixtures::Recording(calls);
    callbacks.NextId = [] { return std::string("id"); };
    BatchPreparation probe(PreparedRows(1), {}, callbacks);
    const BatchResult small = RunToEnd(probe, calls);
    // Everything in the document except the bound text. The size is in bytes, not letters: «Товар
    // 0» takes 12, as each Cyrillic letter is two bytes in UTF-8.
    const std::size_t overhead
        = Orvane::Core::CompactTextSize(*small.Labels[0].Document) - std::string("Товар 0").size();
    // A sixteenth of 64 MiB is 4194304 bytes; taking off the overhead leaves the cell length that
    // makes one document exactly that big.
    const std::size_t cell = BatchPreparation::MaxDocumentBytes / 16 - overhead;

    BatchRequest request = PreparedRows(2);
    const auto& source = request.Table->Values();
    // The table's rows are shared and const, so they are copied, changed and put into a new table;
    // its columns and source numbers stay the same.
    auto rows = *source.Rows;
    rows[0][0] = std::string(cell, 'x');
    // Row 1 is one byte longer than row 0. Its title differs only in the digit, «— 3» for «— 2»,
    // so the documents differ in size by exactly that byte.
    rows[1][0] = std::string(cell + 1, 'x');
    Tamsel::TableData::Fields fields = source;
    fields.Rows = std::make_shared<const std::vector<Tamsel::TableData::Row>>(std::move(rows));
    request.Table = Tamsel::TableData(fields);
    // Both rows' barcodes are as long as the probe's.
    request.Rows.assign(16, 0);
    {
        BatchPreparation atCap(request, {}, callbacks);
        // Sixteen times row 0 adds up to the cap itself, which is still allowed.
        EXPECT_EQ(RunToEnd(atCap, calls).Labels.size(), 16U);
    }
    // Only the last label changes: fifteen documents of 4 MiB and one of 4 MiB + 1 pass the cap by
    // a single byte. The refusal names no row, since it concerns the documents together.
    request.Rows.back() = 1;
    EXPECT_EQ(MessageOf<InvalidDataError>([&] {
        BatchPreparation overCap(request, {}, callbacks);
        RunToEnd(overCap, calls);
    }),
        "Слишком много данных. Выберите меньше строк");
}
