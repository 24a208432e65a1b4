// The XML reader of workbook parts: its charges, their release by a stream of elements, and the
// unit count every charge is made in.
#include "data/xlsx/AccountedXmlReader.h"

#include "XlsxTestWorkbooks.h"
#include "core/budgets/OperationAccounting.h"
#include "core/text/Utf16.h"
#include "data/xlsx/WorkbookParts.h"
#include "data/xlsx/XmlRecords.h"
#include "platform/files/InputFile.h"
#include "support/TempFolder.h"
#include "support/TextBytes.h"

#include <gtest/gtest.h>

using Orvane::Core::OperationAccounting;
using Tamsel::Xlsx::AccountedXmlReader;
using Tamsel::Xlsx::WorkbookParts;
using Tamsel::Xlsx::XmlRecords;
using TestSupport::UpdateArchive::File;

namespace {

WorkbookParts PartsOf(const TempFolder& folder, const std::string& xml)
{
    return WorkbookParts(Orvane::Platform::InputFile::Open(XlsxTestWorkbooks::Save(folder, {File("part.xml", xml)})));
}

}

TEST(AccountedXmlReader, CountsUtf16UnitsOfUtf8)
{
    for (const std::string text : {"", "a", "abcdefg", "abcdefgh", "abcdefghijklmnopq", "Цена за штуку, руб.",
             "ab€cdefgh😀ijklmnop😀😀", "😀", "Ω😀Ωabcdefgh"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Tamsel::Xlsx::Utf16Units(text), static_cast<std::int64_t>(Orvane::Core::Utf16::Length(text)));
    }
}

TEST(AccountedXmlReader, ChargesEachNodeAndItsAttributes)
{
    TempFolder folder;
    // <a x="Цена">Да</a>: the element 128 + 2 + 96 + 2 + 16, its text 128 + 10 + 8, its end 130;
    // the names a, x and #text once: 66 + 66 + 74.
    const WorkbookParts parts = PartsOf(folder, "<a x=\"Цена\">Да</a>");
    OperationAccounting accounting;
    const auto reader = parts.Reader("part.xml", accounting, {});
    while (reader->Read()) {
    }
    EXPECT_EQ(accounting.Reserved(), (128 + 2 + 96 + 2 + 16) + (128 + 10 + 8) + 130 + 66 + 66 + 74);
    reader->ReleaseRunningTotal();
    EXPECT_EQ(accounting.Reserved(), 66 + 66 + 74);
}

TEST(AccountedXmlReader, AStreamOfElementsReleasesEachOneAsItMovesOn)
{
    TempFolder folder;
    const std::string row = "<row><c><v>12345</v></c><c><v>Цена</v></c></row>";
    const WorkbookParts parts = PartsOf(folder,
        "<worksheet xmlns=\"" + std::string(XlsxTestWorkbooks::MainNamespace) + "\"><sheetData>"
            + TestSupport::Repeated(row, 1'000) + "</sheetData></worksheet>");
    OperationAccounting accounting;
    XmlRecords rows(parts.Reader("part.xml", accounting, {}), "row");
    std::vector<std::int64_t> held;
    while (rows.Next()) {
        Tamsel::Xlsx::XmlSubtree(rows.Reader()).Text();
        held.push_back(accounting.Reserved());
    }
    ASSERT_EQ(held.size(), 1'000u);
    // From the second row on every row holds the same: its own nodes, never those before it.
    EXPECT_EQ(held[1], held[999]);
    EXPECT_LT(held[999], 4'000);
}
