// What the marking-code card lists for a label: each code file with its free and total codes, its
// organisation, and the products of a file with codes left that have run out.
#pragma once

#include "appcore/codes/store/HonestFiles.h"
#include "appcore/codes/store/HonestProduct.h"
#include "data/TableData.h"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace Tamsel::PanelTexts {

// One product of a file: its codes still free in the store, and all the file brought.
struct FileCount {
    std::string Gtin;
    std::int64_t Free = 0;
    std::int64_t Total = 0;
};

struct HonestFileRow {
    // The name, with " · загружен dd.MM.yyyy" unless it is the earlier loads.
    std::string Title;
    // "свободно n из m", or "закончились" (a warning) when none is free.
    std::string Counts;
    bool RunOut = false;
    std::string Organisation;
    // Of a file with codes left: the products that have none, by GTIN.
    std::vector<std::string> RunOutProducts;

    friend bool operator==(const HonestFileRow&, const HonestFileRow&) = default;
};

struct HonestCardInputs {
    std::span<const HonestFile* const> Files;
    // HonestFiles::Counts of a file over the store.
    std::function<std::vector<FileCount>(const HonestFile& file)> Counts;
    // The store's products; empty when it cannot be read.
    std::span<const HonestProduct> Products;
    // GTIN → the article of its first row that has one.
    const std::map<std::string, std::string>* Articles = nullptr;
    // A load time as the local date "dd.MM.yyyy".
    std::function<std::string(const OffsetDateTime& loaded)> LocalDate;
};

std::vector<HonestFileRow> HonestCardRows(const HonestCardInputs& inputs);

// GTIN → the article of the first row of that GTIN that has one, through the table's GTIN column;
// empty without one. The article is read as a row's values by name give it.
std::map<std::string, std::string> GtinArticles(const TableData& table);

// The product as the card names it: the article and the name, the article alone, the name alone,
// else "товар " + GTIN.
std::string ProductLabel(const std::string& gtin, std::span<const HonestProduct> products,
    const std::map<std::string, std::string>* articles);

}
