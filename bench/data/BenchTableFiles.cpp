// Catalogue workbooks and CSV files for the data benchmarks, written with the tests' archive maker.
#include "BenchTableFiles.h"

#include "support/UpdateArchive.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace BenchTableFiles {

namespace {

using TestSupport::UpdateArchive::File;

// The default namespace of the sheet, workbook, shared strings and styles parts. It is filled at
// program start, so the functions here should not be called from another unit's static
// initialisers.
const std::string Main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// What openpyxl needs to find the parts; the reader here goes by the fixed part names.
const std::string ContentTypes
    = "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
      "<Override PartName=\"/xl/sharedStrings.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/></Types>";

// Turns a zero-based column into sheet letters: 0 is A, 25 is Z, 26 is AA. There is no zero digit,
// hence the n - 1 at each step. For column 27, n = 28 gives B, then n = 1 gives A in front: AB.
std::string ColumnLetters(int column)
{
    std::string letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return letters;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // The stream is a temporary, closed at the end of this statement and so before the rename. A
    // run stopped while writing leaves only the ".part" file, which the callers' existence checks
    // do not take for a finished one.
    std::ofstream(path + ".part", std::ios::binary) << bytes;
    std::filesystem::rename(path + ".part", path);
}

// Collects the workbook's shared strings; cells refer to them by the index that Add returns. Equal
// texts are not merged, so a caller that wants to share an entry must keep its index. Texts go
// into the XML as they are and must not contain & or <.
class SharedStringTable {
public:
    int Add(const std::string& text)
    {
        xml_ += "<si><t>" + text + "</t></si>";
        return count_++;
    }
    std::string Xml() const
    {
        // Shows the entries added so far, so it must be called after the last Add.
        return "<sst xmlns=\"" + Main + "\" uniqueCount=\"" + std::to_string(count_) + "\">" + xml_ + "</sst>";
    }

private:
    std::string xml_;
    int count_ = 0;
};

// Adds to the string table while it writes the cells, so the sheet has to be built before the
// table's XML is taken. Row 1 holds the headers and the data follows below it.
std::string CatalogueSheetXml(int rows, int columns, SharedStringTable& strings)
{
    static const char* const Headers[] = {"Наименование", "Штрихкод", "Дата поставки", "Цена", "Количество", "Категория"};
    std::vector<int> categories;
    for (int i = 0; i < 40; ++i) {
        // The 40 categories take indexes 0 to 39 and are reused by all rows, whereas each product
        // name gets an entry of its own. The table thus has both repeated and single-use strings.
        categories.push_back(strings.Add("Категория товаров " + std::to_string(i + 1)));
    }
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"" + Main
        + "\"><sheetData><row r=\"1\">";
    for (int c = 0; c < columns; ++c) {
        // The six headers repeat with a growing number, which keeps them distinct: column 7 is the
        // second header with 2 after it.
        const int header = strings.Add(std::string(Headers[c % 6]) + " " + std::to_string(c / 6 + 1));
        xml += "<c r=\"" + ColumnLetters(c) + "1\" t=\"s\"><v>" + std::to_string(header) + "</v></c>";
    }
    xml += "</row>";
    // Sheet rows count from 1 and the header takes the first, so 10 data rows are numbered 2 to
    // 11.
    for (int r = 2; r <= rows + 1; ++r) {
        const std::string row = std::to_string(r);
        xml += "<row r=\"" + row + "\">";
        for (int c = 0; c < columns; ++c) {
            const std::string address = ColumnLetters(c) + row;
            switch (c % 6) {
            case 0:
                xml += "<c r=\"" + address + "\" t=\"s\"><v>"
                    + std::to_string(strings.Add("Футболка хлопковая, арт. " + std::to_string(r * 7 + c))) + "</v></c>";
                break;
            case 1:
                // A 13-digit number stored as a numeric cell, not as text: row 2, column 1 gives
                // 4600000000027.
                xml += "<c r=\"" + address + "\"><v>" + std::to_string(4'600'000'000'000LL + r * 13 + c) + "</v></c>";
                break;
            case 2:
                // Dates are stored as day numbers, here 44,000 to 45,499. Only style 1 marks the
                // cell as a date; without it the reader would see a plain number.
                xml += "<c r=\"" + address + "\" s=\"1\"><v>" + std::to_string(44'000 + r % 1'500) + "</v></c>";
                break;
            case 3:
                // The part after the point is not padded: row 205 gives 205.5, row 212 gives
                // 212.12. Style 2 adds the rouble format.
                xml += "<c r=\"" + address + "\" s=\"2\"><v>" + std::to_string(r % 100'000) + "." + std::to_string(r % 100)
                    + "</v></c>";
                break;
            case 4:
                xml += "<c r=\"" + address + "\"><v>" + std::to_string(r % 977) + "</v></c>";
                break;
            default:
                xml += "<c r=\"" + address + "\" t=\"s\"><v>" + std::to_string(categories[r % 40]) + "</v></c>";
                break;
            }
        }
        xml += "</row>";
    }
    return xml + "</sheetData></worksheet>";
}

}

// Lies beside the program folder, so the files outlast a run and later runs reuse them. Creating a
// folder that already exists is not an error.
std::string Folder()
{
    const std::string folder = std::string(ZQ_BIN_DIR) + "/../bench-data";
    std::filesystem::create_directories(folder);
    return folder;
}

std::string CatalogueWorkbook(int rows, int columns)
{
    const std::string path = Folder() + "/catalogue-" + std::to_string(rows) + "x" + std::to_string(columns) + ".xlsx";
    // An existing file is taken as it is, and its name tells only the rows and columns. After
    // changing what is generated here, delete the old files, or the benchmarks go on reading them.
    if (std::filesystem::exists(path)) {
        return path;
    }
    SharedStringTable strings;
    // Must come before strings.Xml() below, because building the sheet fills the table.
    const std::string sheet = CatalogueSheetXml(rows, columns, strings);
    // The order of the cellXfs entries is what the cells' s attribute counts: 0 plain, 1 date
    // (built-in format 14), 2 price (custom format 164). Reordering them changes the look and type
    // of the cells.
    const std::string styles = "<styleSheet xmlns=\"" + Main
        + "\"><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"#,##0.00\\ [$₽-419]\"/></numFmts>"
          "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\" applyNumberFormat=\"1\"/>"
          "<xf numFmtId=\"164\" applyNumberFormat=\"1\"/></cellXfs></styleSheet>";
    const std::vector<unsigned char> bytes = TestSupport::UpdateArchive::Zip({
        File("[Content_Types].xml", ContentTypes),
        File("_rels/.rels",
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
            "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
            "Target=\"xl/workbook.xml\"/></Relationships>"),
        File("xl/workbook.xml",
            "<workbook xmlns=\"" + Main
                + "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                  "<sheet name=\"Каталог\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"),
        File("xl/_rels/workbook.xml.rels",
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
            "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
            "Target=\"worksheets/sheet1.xml\"/></Relationships>"),
        File("xl/worksheets/sheet1.xml", sheet),
        File("xl/sharedStrings.xml", strings.Xml()),
        File("xl/styles.xml", styles),
    });
    WriteFile(path, std::string(bytes.begin(), bytes.end()));
    return path;
}

// Writes records without a header line. Like the workbook, a file already there under the same
// name is reused.
std::string CsvFile(int records, int columns, int fieldLength)
{
    const std::string path = Folder() + "/table-" + std::to_string(records) + "x" + std::to_string(columns) + "x"
        + std::to_string(fieldLength) + ".csv";
    if (std::filesystem::exists(path)) {
        return path;
    }
    std::string text;
    // The exact final size, since each field is followed by one comma or line break: 1,000 records
    // of 5 fields of 8 characters take 1,000 * 45 = 45,000 bytes.
    text.reserve(static_cast<std::size_t>(records) * static_cast<std::size_t>(columns * (fieldLength + 1)));
    for (int r = 0; r < records; ++r) {
        for (int c = 0; c < columns; ++c) {
            std::string field = std::to_string(r * 31 + c);
            // Pads or cuts to the exact length: 63 at length 8 becomes 63xxxxxx, and 12345 at
            // length 3 becomes 123. Digits and x never need quoting.
            field.resize(static_cast<std::size_t>(fieldLength), 'x');
            text += field;
            text += c + 1 < columns ? ',' : '\n';
        }
    }
    WriteFile(path, text);
    return path;
}

}
