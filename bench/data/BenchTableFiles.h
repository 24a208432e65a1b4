// The large tables the data benchmarks read: catalogue workbooks and CSV files, written once into a folder and kept.
#pragma once

#include <string>

namespace BenchTableFiles {

// The folder the files are kept in (made when missing): build/bench-data.
std::string Folder();

// A workbook of one sheet: a header and `rows` data rows of `columns` cells cycling through a
// product name (a shared string of its own), a 13-digit code, a date (format 14), an amount under
// "#,##0.00\ [$₽-419]", a count and a category (a shared string of 40). Written when missing.
std::string CatalogueWorkbook(int rows, int columns);

// A CSV of `records` lines of `columns` fields of `fieldLength` letters and digits, comma-separated.
std::string CsvFile(int records, int columns, int fieldLength);

}
