// Not a test: reads a CSV or XLSX file as the program does and prints what came of it.
// Usage: table_read FILE [--sheet NAME] [--rows N] [--first-row N] [--no-header] [--library PROFILE]
//        table_read SHEET-LINK [--stand-in PORT:AUTHORITY.pem] [--rows N] [--first-row N] [--no-header]
//        table_read --join MAIN EXTRA... [--rows N]
//        any of these with --label LABEL.ov [--row N]
// A Google Sheets link is downloaded as the program downloads it (from a local stand-in with --stand-in).
// For a workbook it lists the sheets and reads the named one (the first without --sheet); it
// prints the columns, the first rows, the counts and the import options, or the Russian refusal.
// With --library it then puts the table into the data-set library of that profile folder (under
// the private data root's "runtime"), lists the library, describes and reads the set back, and
// removes it again. With --join the extra tables are joined onto the main one (each titled by its
// file name, every column shown), and the joined table is printed with its conflicts and withheld cells.
// With --label the label file is filled with row N (from 0; the first without --row) as its shown rows
// are, and each element's text or barcode value is printed.
#include "appcore/datapanel/LabelTables.h"
#include "core/document/DocumentFields.h"
#include "core/json/Json.h"
#include "core/json/StrictJson.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "data/TableReader.h"
#include "data/joins/JoinTables.h"
#include "data/library/DataLibrary.h"
#include "data/xlsx/Workbook.h"
#include "documents/publication/DocumentTarget.h"
#include "SheetDownload.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Request {
    std::string Path;
    std::optional<std::string> Sheet;
    std::size_t Rows = 10;
    std::int32_t FirstRow = 1;
    bool Header = true;
    std::optional<std::string> Library;
    std::optional<std::string> StandIn;
    // With --join: the tables joined onto the one of Path.
    bool Join = false;
    std::vector<std::string> Extras;
    // With --label: the label filled with the row.
    std::optional<std::string> Label;
    std::int32_t Row = 0;
};

Request Parse(int argc, char** argv)
{
    Request request;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--sheet" && hasValue) {
            request.Sheet = argv[++i];
        } else if (argument == "--rows" && hasValue) {
            request.Rows = std::stoul(argv[++i]);
        } else if (argument == "--first-row" && hasValue) {
            request.FirstRow = std::stoi(argv[++i]);
        } else if (argument == "--library" && hasValue) {
            request.Library = argv[++i];
        } else if (argument == "--stand-in" && hasValue) {
            request.StandIn = argv[++i];
        } else if (argument == "--label" && hasValue) {
            request.Label = argv[++i];
        } else if (argument == "--row" && hasValue) {
            request.Row = std::stoi(argv[++i]);
        } else if (argument == "--no-header") {
            request.Header = false;
        } else if (argument == "--join") {
            request.Join = true;
        } else if (request.Path.empty() && !argument.starts_with("--")) {
            request.Path = argument;
        } else if (request.Join && !argument.starts_with("--")) {
            request.Extras.push_back(argument);
        } else {
            throw std::invalid_argument("unknown argument " + argument);
        }
    }
    if (request.Path.empty()) {
        throw std::invalid_argument("no file given");
    }
    return request;
}

std::string Joined(const std::vector<std::string>& cells)
{
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        line += (i == 0 ? "" : " | ") + cells[i];
    }
    return line;
}

std::string Text(const std::optional<std::string>& value) { return value ? "«" + *value + "»" : "нет"; }

void Print(const Tamsel::TableData& table, std::size_t rows)
{
    std::cout << "Столбцы (" << table.Columns().size() << "): " << Joined(table.Columns()) << "\n";
    std::cout << "Строк: " << table.Rows().size() << "; формул без значения: " << table.MissingFormulaValues()
              << "; ячеек с ошибкой: " << table.ErrorCells() << "\n";
    for (std::size_t r = 0; r < std::min(rows, table.Rows().size()); ++r) {
        std::cout << "  [" << table.SourceRows()[r] << "] " << Joined(table.Rows()[r]) << "\n";
    }
    const Tamsel::TableImportOptions& import = *table.Import();
    std::cout << "Параметры: вид " << Text(import.Kind) << ", часть " << Text(import.SheetPath) << ", лист "
              << Text(import.SheetName) << ", кодировка " << Text(import.Encoding) << ", разделитель "
              << Text(import.Delimiter) << ", заголовок " << (import.Header ? "да" : "нет") << ", первая строка "
              << import.FirstRow << "\n";
}

void PrintJoined(const Tamsel::TableData& table, std::size_t rows)
{
    std::cout << "Столбцы (" << table.Columns().size() << "): " << Joined(table.Columns()) << "\n";
    std::cout << "Строк: " << table.Rows().size() << "\n";
    for (std::size_t r = 0; r < std::min(rows, table.Rows().size()); ++r) {
        std::cout << "  [" << table.SourceRows()[r] << "] " << Joined(table.Rows()[r]) << "\n";
    }
    for (const auto& [row, message] : table.JoinConflicts()) {
        std::cout << "Конфликт: " << message << "\n";
    }
    for (const auto& [cell, text] : table.WithheldCells()) {
        std::cout << "Скрыто: строка " << table.SourceRows()[static_cast<std::size_t>(cell.first)] << ", «"
                  << table.Columns()[static_cast<std::size_t>(cell.second)] << "»: " << text << "\n";
    }
}

Tamsel::TableData ReadFile(const Request& request, const std::string& path)
{
    const bool workbook = path.ends_with(".xlsx") || path.ends_with(".XLSX");
    if (!workbook) {
        const std::vector<unsigned char> bytes = Tamsel::TableReader::ReadCsvFile(path);
        return Tamsel::TableReader::CSV(bytes, {.Header = request.Header, .FirstRow = request.FirstRow});
    }
    Tamsel::TableReader::Workbook book(Tamsel::Paths::Selection(std::filesystem::absolute(path), false));
    return book.Read(book.Sheets().at(0).Path, {}, nullptr, request.Header, request.FirstRow);
}

Tamsel::TableData ReadJoined(const Request& request)
{
    const Tamsel::TableData main = ReadFile(request, request.Path);
    std::vector<Tamsel::Joins::ExtraTable> extras;
    for (const std::string& path : request.Extras) {
        Tamsel::TableData table = ReadFile(request, path);
        std::vector<std::string> visible = table.Columns();
        extras.push_back({.Table = std::move(table), .Title = std::filesystem::path(path).filename().string(),
            .Id = path, .VisibleColumns = std::move(visible)});
    }
    Tamsel::TableData joined = Tamsel::Joins::JoinTables(main, main.Columns(), extras).Table;
    PrintJoined(joined, request.Rows);
    return joined;
}

void PrintLabel(const Request& request, const Tamsel::TableData& table)
{
    using Orvane::Core::Json;
    // Parsed strictly, not checked against the schema: the fill reads elements and variables alone.
    const std::vector<unsigned char> bytes = Tamsel::DocumentTarget::Read(*request.Label);
    const auto label = std::make_shared<const Json>(Orvane::Core::StrictJson::ParseDocument(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    const Tamsel::LabelTables::DocumentPtr filled = Tamsel::LabelTables::WithRow(label, table, request.Row);
    std::cout << "Этикетка, строка " << request.Row << (filled == label ? " (ничего не заполнено)" : "") << ":\n";
    for (const Json& element : (*filled)["elements"]) {
        if (const auto slot = Orvane::Core::DocumentFields::Slot(element)) {
            std::cout << "  " << Orvane::Core::ValueRules::S(element, "name") << ": "
                      << Orvane::Core::ValueRules::S(element, std::string(*slot)) << "\n";
        }
    }
}

Tamsel::TableData Read(const Request& request)
{
    if (request.Path.starts_with("https://")) {
        const std::vector<unsigned char> bytes = TableReadSheets::Fetch(request.Path, request.StandIn);
        Tamsel::TableData table
            = Tamsel::TableReader::CSV(bytes, {.Header = request.Header, .FirstRow = request.FirstRow});
        Print(table, request.Rows);
        return table;
    }
    const bool workbook = request.Path.ends_with(".xlsx") || request.Path.ends_with(".XLSX");
    if (!workbook) {
        const std::vector<unsigned char> bytes = Tamsel::TableReader::ReadCsvFile(request.Path);
        Tamsel::TableData table
            = Tamsel::TableReader::CSV(bytes, {.Header = request.Header, .FirstRow = request.FirstRow});
        Print(table, request.Rows);
        return table;
    }
    // A selection is an absolute path, as the file chooser gives it.
    Tamsel::TableReader::Workbook book(Tamsel::Paths::Selection(std::filesystem::absolute(request.Path), false));
    std::cout << "Листы:\n";
    const Tamsel::TableReader::Workbook::Sheet* chosen = nullptr;
    for (const auto& sheet : book.Sheets()) {
        std::cout << "  " << sheet.Name << " (" << sheet.Path << ")\n";
        if (chosen == nullptr && (!request.Sheet || *request.Sheet == sheet.Name)) {
            chosen = &sheet;
        }
    }
    if (chosen == nullptr) {
        throw std::invalid_argument("no sheet named " + *request.Sheet);
    }
    std::cout << "Лист " << chosen->Name << ":\n";
    Tamsel::TableData table = book.Read(chosen->Path, {}, nullptr, request.Header, request.FirstRow);
    Print(table, request.Rows);
    return table;
}

void ListLibrary(const Tamsel::DataLibrary& library)
{
    const std::vector<Orvane::Core::Json> entries = Tamsel::ManagedStore::SnapshotRows(library.Store().Current());
    std::cout << "В библиотеке наборов: " << entries.size() << "\n";
    for (const Orvane::Core::Json& entry : entries) {
        std::cout << "  " << entry["name"].get<std::string>() << " ← " << entry["sourcePath"].get<std::string>()
                  << "\n";
    }
}

// Puts the table in as a new set named after the file, then undoes it through the library.
void RoundTrip(const std::string& profile, const std::string& file, const Tamsel::TableData& table)
{
    Tamsel::DataLibrary library(profile);
    if (library.Store().LoadError()) {
        std::cout << "Библиотека повреждена: " << *library.Store().LoadError() << "\n";
    }
    const std::string source = std::filesystem::absolute(file).string();
    const Orvane::Core::Json entry = library.Put(table, source, std::filesystem::path(file).stem().string());
    std::cout << "Сохранён набор «" << entry["name"].get<std::string>() << "»\n";
    ListLibrary(library);

    const Tamsel::DataLibrary::Metadata facts = library.Describe(entry);
    std::cout << "Описание: лист " << Text(facts.Sheet) << ", строк " << facts.Rows << ", столбцов " << facts.Columns
              << "\n";
    const Tamsel::TableData back = library.Read(entry);
    const bool same = back.Columns() == table.Columns() && back.Rows() == table.Rows()
        && back.SourceRows() == table.SourceRows() && back.Import() == table.Import();
    std::cout << "Прочитан обратно: " << (same ? "совпадает" : "отличается") << "\n";

    library.RemoveMany({entry["id"].get<std::string>()});
    std::cout << "Набор удалён\n";
    ListLibrary(library);
}

}

int main(int argc, char** argv)
{
    try {
        const Request request = Parse(argc, argv);
        const Tamsel::TableData table = request.Join ? ReadJoined(request) : Read(request);
        if (request.Library && !request.Join) {
            RoundTrip(*request.Library, request.Path, table);
        }
        if (request.Label) {
            PrintLabel(request, table);
        }
        return EXIT_SUCCESS;
    } catch (const Tamsel::InvalidDataError& refusal) {
        std::cout << "Отказ: " << refusal.what() << "\n";
    } catch (const Tamsel::TamselError& failure) {
        std::cout << "Отказ с кодом " << failure.Code() << ": " << Tamsel::TamselError::PlainReason(failure) << "\n";
    } catch (const std::exception& failure) {
        std::cerr << "table_read: " << failure.what() << "\n";
        return 2;
    }
    return EXIT_FAILURE;
}
