// A label's code files and its code lines.
#include "appcore/sources/LabelCodeFiles.h"

#include "core/document/DocumentFields.h"

#include <algorithm>
#include <set>

namespace Tamsel::LabelCodeFiles {

namespace {

using Orvane::Core::DocumentFields;

// Selects a label's code files from the store's list and turns them into display lines with
// product names and counts. Files makes the selection from the label's record or, failing that,
// from GTINs; Ids, Refreshable and Codes then work on its result. TakenFrom reads the record alone
// and must divide the cases as Files does. A product carrying this placeholder name is shown by
// its GTIN instead.
constexpr std::string_view UnnamedProduct = "Название не указано";

// Repeats are kept in field order; Files drops them through a set and Codes through its own
// search.
std::vector<std::string> FieldGtins(const Orvane::Core::Json& document)
{
    std::vector<std::string> gtins;
    for (const Orvane::Core::Json& variable : DocumentFields::List(document)) {
        // A field without its GTIN yet names no product.
        const auto gtin = variable.find("gtin");
        if (DocumentFields::IsHonestSign(variable) && gtin != variable.end() && gtin->is_string()) {
            gtins.push_back(gtin->get<std::string>());
        }
    }
    return gtins;
}

}

ChosenFiles Files(std::shared_ptr<const std::vector<HonestFile>> all, const std::optional<ZiverChoice>& choice,
    const Orvane::Core::Json& document)
{
    // The list is moved in before pointers are taken; holding All keeps those pointers valid.
    ChosenFiles chosen {std::move(all), {}};
    const auto take = [&chosen](const auto& keep) {
        for (const HonestFile& file : *chosen.All) {
            if (keep(file)) {
                chosen.Files.push_back(&file);
            }
        }
    };
    if (!chosen.All) {
        return chosen;
    }
    // A record with neither files nor codes also enters here and selects nothing, while one with
    // codes only goes on to GTIN matching.
    if (choice && (!choice->Files.empty() || choice->Codes.empty())) {
        const std::set<std::string, std::less<>> ids(choice->Files.begin(), choice->Files.end());
        take([&](const HonestFile& file) { return ids.contains(file.Id); });
        return chosen;
    }
    std::set<std::string, std::less<>> gtins;
    if (choice) {
        gtins.insert(choice->Codes.begin(), choice->Codes.end());
    }
    for (std::string& gtin : FieldGtins(document)) {
        gtins.insert(std::move(gtin));
    }
    // Each file is tested once, so one holding several of the GTINs is still listed once, in store
    // order.
    take([&](const HonestFile& file) {
        return std::any_of(file.Keys.begin(), file.Keys.end(), [&](const auto& product) { return gtins.contains(product.first); });
    });
    return chosen;
}

std::vector<std::string> Ids(const ChosenFiles& chosen)
{
    std::vector<std::string> ids;
    ids.reserve(chosen.Files.size());
    for (const HonestFile* file : chosen.Files) {
        ids.push_back(file->Id);
    }
    return ids;
}

bool Refreshable(const ChosenFiles& chosen)
{
    return std::any_of(chosen.Files.begin(), chosen.Files.end(), [](const HonestFile* file) { return file->Refreshable(); });
}

std::vector<CodeLine> Codes(const ChosenFiles& chosen, const Orvane::Core::Json& document,
    const std::vector<HonestProduct>& products)
{
    std::vector<std::string> gtins;
    // A linear search instead of a set keeps the order of first appearance, which becomes the
    // order of the lines.
    const auto add = [&gtins](const std::string& gtin) {
        if (std::find(gtins.begin(), gtins.end(), gtin) == gtins.end()) {
            gtins.push_back(gtin);
        }
    };
    for (const HonestFile* file : chosen.Files) {
        for (const auto& [gtin, keys] : file->Keys) {
            add(gtin);
        }
    }
    for (const std::string& gtin : FieldGtins(document)) {
        if (!gtin.empty()) {
            add(gtin);
        }
    }
    std::vector<CodeLine> lines;
    lines.reserve(gtins.size());
    for (const std::string& gtin : gtins) {
        const auto product = std::find_if(products.begin(), products.end(), [&](const HonestProduct& one) { return one.Gtin == gtin; });
        if (product == products.end()) {
            lines.push_back({gtin, gtin, 0, 0});
        } else {
            lines.push_back({gtin, product->Name == UnnamedProduct ? gtin : product->Name, product->Free, product->Loaded});
        }
    }
    return lines;
}

// An empty list and none differ: a record with no files and no codes returns an empty list,
// allowing no file, whereas none sets no restriction.
std::optional<std::vector<std::string>> TakenFrom(const std::optional<ZiverChoice>& choice)
{
    if (!choice || (choice->Files.empty() && !choice->Codes.empty())) {
        return std::nullopt;
    }
    return choice->Files;
}

}
