// A product table for the batch benchmarks: every row a different Cyrillic name, a price and a
// barcode value (EAN-13 or a marking-code-like Data Matrix text), the same on every run, with its
// CSV text so that other label programs can be given the very same rows.
#pragma once

#include "barcode/Zint.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace ProductRows {

enum class Code { Ean13, DataMatrix };

using Row = std::vector<std::string>;

// The column names of line 1, in row order.
inline const Row& Headers()
{
    static const Row headers = {"Наименование", "Цена", "Код"};
    return headers;
}

inline std::string Padded(std::uint64_t number, std::size_t width)
{
    std::string text = std::to_string(number);
    return std::string(width - std::min(width, text.size()), '0') + text;
}

// 460 (a Russian GS1 prefix), nine digits that differ from row to row, and the check digit.
inline std::string Ean13(std::int32_t index)
{
    const std::string digits = "460" + Padded((std::uint64_t(index) * 7919 + 1234567) % 1'000'000'000, 9);
    return digits + Orvane::Barcode::Zint::CheckDigit(digits);
}

// A marking code's shape without its group separators: "01", the GTIN-14 of the row's EAN-13,
// "21" and a 13-character serial from a fixed linear congruential sequence.
inline std::string MarkingCode(std::int32_t index)
{
    static constexpr char Alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::uint64_t state = std::uint64_t(index) * 2654435761u + 12345;
    std::string serial;
    for (int i = 0; i < 13; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        serial += Alphabet[(state >> 33) % (sizeof Alphabet - 1)];
    }
    return "010" + Ean13(index) + "21" + serial;
}

inline Row Product(std::int32_t index, Code code)
{
    static const char* const Names[] = {"Молоко «Деревенское» 3,2 %", "Кефир 1 %", "Сыр «Российский» 50 %",
        "Хлеб «Бородинский»", "Чай чёрный листовой", "Кофе молотый «Арабика»", "Масло сливочное 82,5 %",
        "Сметана 20 %", "Йогурт клубничный", "Творог 9 %", "Гречка ядрица", "Рис длиннозёрный",
        "Макароны «Рожки»", "Печенье овсяное", "Шоколад горький 72 %", "Сок яблочный"};
    static const char* const Sizes[] = {"0,9 л", "450 г", "200 г", "1 кг", "250 г", "500 мл", "100 г", "1,5 л"};
    constexpr std::int32_t NameCount = std::size(Names);
    constexpr std::int32_t SizeCount = std::size(Sizes);
    const std::uint64_t kopecks = 4990 + (std::uint64_t(index) * 7907) % 250'000;
    return {std::string(Names[index % NameCount]) + " " + Sizes[(index / NameCount) % SizeCount] + ", арт. "
                + std::to_string(100'000 + index),
        std::to_string(kopecks / 100) + "," + Padded(kopecks % 100, 2) + " ₽",
        code == Code::Ean13 ? Ean13(index) : MarkingCode(index)};
}

inline std::vector<Row> Table(std::int32_t rows, Code code)
{
    std::vector<Row> table;
    table.reserve(std::size_t(rows));
    for (std::int32_t index = 0; index < rows; ++index) {
        table.push_back(Product(index, code));
    }
    return table;
}

// Comma-separated, column names on line 1, every field in double quotes (names and prices hold commas).
inline std::string Csv(const std::vector<Row>& table)
{
    const auto line = [](const Row& row) {
        std::string text;
        for (std::size_t i = 0; i < row.size(); ++i) {
            text += (i == 0 ? "\"" : ",\"");
            for (const char c : row[i]) {
                text += c == '"' ? std::string("\"\"") : std::string(1, c);
            }
            text += '"';
        }
        return text + "\n";
    };
    std::string csv = line(Headers());
    for (const Row& row : table) {
        csv += line(row);
    }
    return csv;
}

}
