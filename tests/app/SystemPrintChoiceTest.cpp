/*
 * Checks how the answer of a print dialog is turned into the choice that printing works with. The
 * queue and the copies pass through unchanged, while the page range is fitted to the document's
 * pages or dropped. A table pairs each request and answer with the expected choice, and one loop
 * compares them. A choice without a first and last page means every page. The values go straight
 * into the functions, so no dialog or printer is needed.
 */
#include "SystemPrintTestSupport.h"

#include "output/SystemPrintChoice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Tamsel::PrintDialogAnswer;
using Tamsel::SystemPrintChoice;
using Tamsel::WindowsPrintDialogChoice;
using Tamsel::WindowsPrintDialogRequest;

TEST(SystemPrintChoiceTest, TakesTheQueueCopiesAndTheOfferedRangeWithinThePages)
{
    const WindowsPrintDialogRequest five {
        .PageCount = 5, .PageNumbersOff = false, .FirstPageWidthMM = 58, .FirstPageHeightMM = 40};
    // The two variants differ from the first request in one field each, so a different result can
    // be put down to that field.
    WindowsPrintDialogRequest numbersOff = five;
    numbersOff.PageNumbersOff = true;
    WindowsPrintDialogRequest noPages = five;
    noPages.PageCount = 0;

    struct Row {
        std::string name;
        WindowsPrintDialogRequest request;
        PrintDialogAnswer answer;
        WindowsPrintDialogChoice expected;
    };
    // Both ends are held within 1 and the page count. With five pages, 4 to 9 becomes 4 to 5, 7 to
    // 9 becomes 5 to 5, and 0 to 2 becomes 1 to 2.
    const Row rows[] = {
        {"all pages", five, {.Queue = "Beta", .PageRange = false, .FromPage = 0, .ToPage = 0, .Copies = 1},
            {.Queue = "Beta", .FromPage = std::nullopt, .ToPage = std::nullopt, .Copies = 1}},
        {"pages 2 to 3 of 5", five, {.Queue = "Beta", .PageRange = true, .FromPage = 2, .ToPage = 3, .Copies = 1},
            {.Queue = "Beta", .FromPage = 2, .ToPage = 3, .Copies = 1}},
        {"a range past the last page ends there", five,
            {.Queue = "Alpha", .PageRange = true, .FromPage = 4, .ToPage = 9, .Copies = 1},
            {.Queue = "Alpha", .FromPage = 4, .ToPage = 5, .Copies = 1}},
        {"a range wholly past the pages is the last page", five,
            {.Queue = "Alpha", .PageRange = true, .FromPage = 7, .ToPage = 9, .Copies = 1},
            {.Queue = "Alpha", .FromPage = 5, .ToPage = 5, .Copies = 1}},
        {"a range before the first page starts there", five,
            {.Queue = "Alpha", .PageRange = true, .FromPage = 0, .ToPage = 2, .Copies = 1},
            {.Queue = "Alpha", .FromPage = 1, .ToPage = 2, .Copies = 1}},
        {"three copies", five, {.Queue = "Beta", .PageRange = false, .FromPage = 0, .ToPage = 0, .Copies = 3},
            {.Queue = "Beta", .FromPage = std::nullopt, .ToPage = std::nullopt, .Copies = 3}},
        {"page numbers off: every page whatever the range", numbersOff,
            {.Queue = "Beta", .PageRange = true, .FromPage = 2, .ToPage = 3, .Copies = 2},
            {.Queue = "Beta", .FromPage = std::nullopt, .ToPage = std::nullopt, .Copies = 2}},
        {"no pages: no range to clamp to", noPages,
            {.Queue = "Beta", .PageRange = true, .FromPage = 1, .ToPage = 1, .Copies = 1},
            {.Queue = "Beta", .FromPage = std::nullopt, .ToPage = std::nullopt, .Copies = 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SystemPrintChoice::Of(row.request, row.answer), row.expected);
    }
    // A range is offered under the same conditions under which Of keeps one: page numbers are on
    // and there is at least one page.
    EXPECT_TRUE(SystemPrintChoice::OffersRange(five));
    EXPECT_FALSE(SystemPrintChoice::OffersRange(numbersOff));
    EXPECT_FALSE(SystemPrintChoice::OffersRange(noPages));
}

}
