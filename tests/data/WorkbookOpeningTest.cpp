// Opening workbooks: the archive's entry checks, the sheet list from the workbook part and its
// relationships, and the refusals of hostile or damaged packages.
#include "data/xlsx/Workbook.h"

#include "XlsxTestWorkbooks.h"
#include "core/services/TamselError.h"
#include "data/xlsx/Damaged.h"
#include "support/Failures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using Tamsel::InvalidDataError;
using Tamsel::Paths;
using Tamsel::TableReader;
using TestSupport::MessageOf;
using TestSupport::UpdateArchive::File;
using TestSupport::UpdateArchive::SymbolicLink;
using XlsxTestWorkbooks::Entries;
using XlsxTestWorkbooks::RelationshipsXml;
using XlsxTestWorkbooks::Workbook;
using XlsxTestWorkbooks::WorkbookXml;
using XlsxTestWorkbooks::With;

namespace {

// Expected for broken XML, missing attributes, a repeated relationship id, a document type and
// data longer than declared. It is the text of the refusal, not the exception type
// Tamsel::Xlsx::Damaged, which is looked for nested inside it.
const std::string Damaged = "Файл Excel повреждён. Откройте его в Excel и сохраните заново.";
// This one concerns the names of the archive's entries. A bad path in a sheet's relationship gets
// other texts.
const std::string Unsafe = "Книгу нельзя открыть: внутри файла XLSX есть небезопасный путь. Сохраните нужный лист как "
                           "новую книгу или файл CSV.";
// Names are compared without letter case and paths after they are resolved, so "ЛИСТ1" repeats
// "Лист1", and two spellings of one part's path count as a repeat.
const std::string NamesOrPaths = "У листов книги повторяются или отсутствуют имена либо пути. Сохраните нужный лист в "
                                 "отдельной книге и повторите импорт.";
const std::string NoSheets = "В книге нет доступных листов. Сохраните нужные данные на отдельном листе и повторите импорт.";
// Concerns unpacked sizes. The size of the file on disk has its own limit and its own text, in the
// last test.
const std::string TooLarge = "Распакованная книга XLSX слишком велика: до 64 МиБ на одну часть и до 256 МиБ на всю "
                             "книгу. Сохраните нужный лист отдельно или разделите его на части.";
const std::string OutsideBook = "Данные листа находятся вне книги. Скопируйте лист в отдельную книгу XLSX и повторите "
                                "импорт.";

// One cell with an inline string, so the sheet needs no shared strings part.
const std::string Rows = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Имя</t></is></c></row>";

// Saves the entries as a file and only constructs the workbook, reading no sheet, so a text
// returned here is a refusal made while opening.
std::string OpeningRefusal(const TempFolder& folder, const Entries& entries)
{
    return MessageOf<InvalidDataError>(
        [&] { TableReader::Workbook(Paths::Selection(XlsxTestWorkbooks::Save(folder, entries), false)); });
}

// The workbook is a temporary that ends with the statement, so its sheets are returned by value.
std::vector<TableReader::Workbook::Sheet> SheetsOf(const TempFolder& folder, const Entries& entries)
{
    return TableReader::Workbook(Paths::Selection(XlsxTestWorkbooks::Save(folder, entries), false)).Sheets();
}

// The workbook's part list with one sheet per target and name.
Entries Listing(const std::vector<std::string>& names, const std::vector<std::string>& targets)
{
    // The name and the target at the same position belong together. Both parts are replaced,
    // because a list that disagrees with its relationships would test something else.
    return With(With(Workbook({Rows}), "xl/workbook.xml", WorkbookXml(names)), "xl/_rels/workbook.xml.rels",
        RelationshipsXml(targets));
}

// The entry's declared uncompressed length changed in its local and central headers.
std::vector<unsigned char> Declaring(std::vector<unsigned char> bytes, const std::string& name, std::uint32_t size)
{
    // Finds the header of one entry by its signature, name length and name, and overwrites just
    // the size field. The loop's bound covers the whole name, which is the furthest field read, so
    // nothing is read past the end of the bytes.
    const auto patch = [&](const char* signature, std::size_t sizeAt, std::size_t nameLengthAt, std::size_t nameAt) {
        for (std::size_t at = 0; at + nameAt + name.size() <= bytes.size(); ++at) {
            // One byte of the two-byte name length is compared, which is enough for names shorter
            // than 256 bytes.
            if (std::memcmp(&bytes[at], signature, 4) == 0 && bytes[at + nameLengthAt] == name.size()
                && std::memcmp(&bytes[at + nameAt], name.data(), name.size()) == 0) {
                // The four bytes are written in the machine's own order, so this relies on a
                // little-endian machine, as ZIP stores its numbers that way.
                std::memcpy(&bytes[at + sizeAt], &size, 4);
            }
        }
    };
    // Offsets count from the start of each header, and the local and the central one lay out the
    // same fields differently. The packed data and the packed length are left alone, so the
    // unpacked length is the one thing that becomes false.
    patch("PK\x03\x04", 22, 26, 30);
    patch("PK\x01\x02", 24, 28, 46);
    return bytes;
}

}

TEST(WorkbookOpening, ListsTheSheetsInWorkbookOrder)
{
    TempFolder folder;
    // Three spellings of a target. A relative one starts from xl/, and a leading slash starts from
    // the package root. In the third, "." and the empty segment are dropped, ".." takes back
    // "worksheets", and the rest gives xl/worksheets/sheet3.xml.
    const auto sheets = SheetsOf(folder,
        Listing({"Цены", "Остатки", "Скрытый"},
            {"worksheets/sheet1.xml", "/xl/worksheets/sheet2.xml", "./worksheets//../worksheets/sheet3.xml"}));
    const std::vector<TableReader::Workbook::Sheet> expected {
        {"Цены", "xl/worksheets/sheet1.xml"},
        {"Остатки", "xl/worksheets/sheet2.xml"},
        {"Скрытый", "xl/worksheets/sheet3.xml"},
    };
    EXPECT_EQ(sheets, expected);
}

TEST(WorkbookOpening, ExternalRelationshipsAreIgnored)
{
    TempFolder folder;
    // The sheet that points to rId1 leads outside the package and is left out of the list without
    // a refusal; rId2 stays usable beside it.
    const std::string relationships
        = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Target=\"https://example.com/sheet.xml\" TargetMode=\"External\"/>"
          "<Relationship Id=\"rId2\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
    const Entries entries
        = With(With(Workbook({Rows}), "xl/workbook.xml", WorkbookXml({"Внешний", "Свой"})), "xl/_rels/workbook.xml.rels",
            relationships);
    const std::vector<TableReader::Workbook::Sheet> expected {{"Свой", "xl/worksheets/sheet1.xml"}};
    EXPECT_EQ(SheetsOf(folder, entries), expected);
    // With just the external sheet named, leaving it out empties the list, and that is refused.
    EXPECT_EQ(OpeningRefusal(folder, With(entries, "xl/workbook.xml", WorkbookXml({"Внешний"}))), NoSheets);
}

TEST(WorkbookOpening, RefusesPackagesItCannotRead)
{
    // An ordinary workbook part except for its namespaces, so they alone must lead to the message
    // about strict files.
    const std::string strict = "<workbook xmlns=\"http://purl.oclc.org/ooxml/spreadsheetml/main\" "
                               "xmlns:r=\"http://purl.oclc.org/ooxml/officeDocument/relationships\"><sheets>"
                               "<sheet name=\"Лист1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    struct Row {
        const char* name;
        Entries entries;
        std::string refusal;
    };
    // With replaces a part's text, or removes the part when given nullopt. Two cases look alike
    // but differ: from xl/, "../../sheet1.xml" climbs above the package root, while
    // "../worksheets/sheet1.xml" stays in the package but outside xl/, so each has its own
    // message.
    const std::vector<Row> rows {
        {"strict", With(Workbook({Rows}), "xl/workbook.xml", strict),
            "Книга сохранена как «строгий XLSX». Сохраните её как обычную книгу Excel (.xlsx)"},
        {"no relationships", With(Workbook({Rows}), "xl/_rels/workbook.xml.rels", std::nullopt),
            "Отсутствует запись XLSX: xl/_rels/workbook.xml.rels"},
        {"no workbook part", With(Workbook({Rows}), "xl/workbook.xml", std::nullopt),
            "Отсутствует запись XLSX: xl/workbook.xml"},
        {"names in other case", Listing({"Лист1", "ЛИСТ1"}, {"worksheets/sheet1.xml", "worksheets/sheet2.xml"}),
            NamesOrPaths},
        {"a blank name", Listing({" "}, {"worksheets/sheet1.xml"}), NamesOrPaths},
        {"one part twice", Listing({"А", "Б"}, {"worksheets/sheet1.xml", "/xl/worksheets/sheet1.xml"}), NamesOrPaths},
        {"one .. too many", Listing({"А"}, {"../../sheet1.xml"}), "Лист вне книги"},
        {"out of xl/", Listing({"А"}, {"../worksheets/sheet1.xml"}), OutsideBook},
        {"a colon", Listing({"А"}, {"c:/sheet1.xml"}), "Неверный путь листа"},
        {"a backslash", Listing({"А"}, {"worksheets\\sheet1.xml"}), "Неверный путь листа"},
        {"no sheet", With(Workbook({Rows}), "xl/workbook.xml", WorkbookXml({})), NoSheets},
        {"an entry twice", [] {
             Entries entries = Workbook({Rows});
             // Appended directly, since With would replace the existing sheet part and leave no
             // repeated name.
             entries.push_back(File("xl/worksheets/sheet1.xml", "again"));
             return entries;
         }(),
            "Внутри файла XLSX повторяется одна запись. Откройте книгу в Excel и сохраните новую копию."},
        {"a sheet without name", With(Workbook({Rows}), "xl/workbook.xml",
                                     "<workbook xmlns=\"" + std::string(XlsxTestWorkbooks::MainNamespace)
                                         + "\"><sheets><sheet sheetId=\"1\"/></sheets></workbook>"),
            Damaged},
        {"a relationship without target", With(Workbook({Rows}), "xl/_rels/workbook.xml.rels",
                                              "<Relationships><Relationship Id=\"rId1\"/></Relationships>"),
            Damaged},
        {"a relationship id twice", With(Workbook({Rows}), "xl/_rels/workbook.xml.rels",
                                        "<Relationships><Relationship Id=\"rId1\" Target=\"a\"/>"
                                        "<Relationship Id=\"rId1\" Target=\"b\"/></Relationships>"),
            Damaged},
        {"malformed XML", With(Workbook({Rows}), "xl/workbook.xml", "<workbook><sheets></workbook>"), Damaged},
        {"a document type", With(Workbook({Rows}), "xl/workbook.xml",
                                "<!DOCTYPE workbook [<!ENTITY a \"b\">]>" + WorkbookXml({"Лист1"})),
            Damaged},
    };
    TempFolder folder;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The exact text is compared, so a package refused for the wrong reason fails the test
        // too.
        EXPECT_EQ(OpeningRefusal(folder, row.entries), row.refusal);
    }
}

TEST(WorkbookOpening, UnsafeEntriesAreRefusedBeforeAnyPartIsRead)
{
    TempFolder folder;
    // Entry names are held to a stricter rule than relationship targets: "xl/./sheet.xml" and
    // "xl/../sheet.xml" would resolve to places inside the package, yet they are refused and not
    // resolved. The symbolic link has an ordinary name and is refused for being a link.
    for (const auto& entry : {File("../outside.xml", "x"), File("xl\\sheet.xml", "x"), File("C:/sheet.xml", "x"),
             File("/xl/sheet.xml", "x"), File("xl/./sheet.xml", "x"), File("xl/../sheet.xml", "x"),
             SymbolicLink("xl/link.xml", "/etc/passwd")}) {
        SCOPED_TRACE(entry.Name);
        // Without a workbook part: the entry check comes before any part is looked for.
        EXPECT_EQ(OpeningRefusal(folder, {File("[Content_Types].xml", "<Types/>"), entry}), Unsafe);
    }
}

TEST(WorkbookOpening, AtMost4096Entries)
{
    TempFolder folder;
    Entries entries = Workbook({Rows});
    // The workbook's own parts count towards the 4,096. The current count goes into each filler's
    // name to keep the names distinct, as a repeated entry would be refused with another message.
    while (entries.size() < 4'096) {
        entries.push_back(File("xl/media/filler" + std::to_string(entries.size()) + ".bin", "x"));
    }
    EXPECT_EQ(SheetsOf(folder, entries).size(), 1u);
    // The 4,097th entry is the first one too many.
    entries.push_back(File("xl/media/one-more.bin", "x"));
    EXPECT_EQ(OpeningRefusal(folder, entries),
        "Внутри файла XLSX больше 4 096 записей. Сохраните нужные листы отдельными файлами и повторите импорт.");
}

TEST(WorkbookOpening, DeclaredSizesAreBounded)
{
    TempFolder folder;
    // 64 MiB of zeros deflate to a few kilobytes; the entry is never read.
    EXPECT_EQ(SheetsOf(folder, With(Workbook({Rows}), "xl/media/big.bin", std::string(67'108'864, '\0'))).size(), 1u);
    // The limit is inclusive: 64 × 1,024 × 1,024 is 67,108,864 bytes, which passed above, and one
    // byte more is refused even in a part that is no sheet.
    EXPECT_EQ(OpeningRefusal(folder, With(Workbook({Rows}), "xl/media/big.bin", std::string(67'108'865, '\0'))),
        TooLarge);
    // Refused from the central directory alone: the entry's few bytes, read, would be damage.
    const std::vector<unsigned char> declared = Declaring(
        TestSupport::UpdateArchive::Zip(With(Workbook({Rows}), "xl/media/big.bin", "few")), "xl/media/big.bin", 67'108'865);
    // The string is built from a range, so zero bytes in the archive do not cut it short.
    const std::string path = folder.Write("declared.xlsx", std::string(declared.begin(), declared.end()));
    EXPECT_EQ(MessageOf<InvalidDataError>([&] { TableReader::Workbook(Paths::Selection(path, false)); }), TooLarge);
}

TEST(WorkbookOpening, DataPastTheDeclaredLengthAreDamage)
{
    TempFolder folder;
    const std::string sheet = XlsxTestWorkbooks::SheetXml(Rows);
    // Half the sheet's real length is declared, so unpacking must run into more data than
    // announced.
    const std::vector<unsigned char> bytes = Declaring(
        TestSupport::UpdateArchive::Zip(Workbook({Rows})), "xl/worksheets/sheet1.xml", static_cast<std::uint32_t>(sheet.size() / 2));
    const std::string path = folder.Write("bomb.xlsx", std::string(bytes.begin(), bytes.end()));
    // Opening succeeds, because the small declared size breaks no limit and the sheet is not
    // unpacked yet. The workbook is created outside the try block, so a refusal at this point
    // would fail the test.
    TableReader::Workbook workbook(Paths::Selection(path, false));
    // The exception is caught by hand because its nested cause is needed, and MessageOf gives just
    // the text.
    try {
        workbook.Read("xl/worksheets/sheet1.xml");
        // Reached when Read returns normally, which would mean the surplus data went unnoticed.
        FAIL() << "read past the declared length";
    } catch (const InvalidDataError& refusal) {
        // The user's text is on the outer exception. rethrow_if_nested does nothing when no cause
        // is attached, so the check after this also fails if the cause is lost.
        EXPECT_EQ(refusal.what(), Damaged);
        // The cause is kept for the log.
        EXPECT_THROW(std::rethrow_if_nested(refusal), Tamsel::Xlsx::Damaged);
    }
}

TEST(WorkbookOpening, FilesThatAreNoWorkbook)
{
    TempFolder folder;
    EXPECT_EQ(MessageOf<InvalidDataError>([&] {
        // The extension is right but the content is plain text and no archive, so the message asks
        // to check the file and does not call it damaged.
        TableReader::Workbook(Paths::Selection(folder.Write("text.xlsx", "Имя;Цена\n"), false));
    }),
        "Не удалось открыть книгу XLSX. Проверьте, открывается ли файл в Excel, и сохраните его как книгу XLSX.");
    const std::string big = folder.Write("big.xlsx", "");
    // Growing an empty file sets its size without building 64 MiB in memory. The result is no
    // archive either, so getting the size message shows that the file's size is checked before its
    // content.
    std::filesystem::resize_file(big, 67'108'865);
    EXPECT_EQ(MessageOf<InvalidDataError>([&] { TableReader::Workbook(Paths::Selection(big, false)); }),
        "Файл Excel больше 64 МБ. Разделите таблицу на части.");
}
