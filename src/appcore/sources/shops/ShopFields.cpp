// Offered and default columns of shop goods.
#include "appcore/sources/shops/ShopFields.h"

#include "appcore/sources/shops/GoodsValue.h"
#include "core/text/TextPattern.h"
#include "core/text/Utf16.h"
#include "core/text/WhiteSpaceText.h"

#include <algorithm>
#include <unordered_map>

namespace Tamsel {

namespace {

// Works out which columns a shop's cards can offer and which start out checked. AllShopFields puts
// the base fields first and the characteristics after them. DefaultShopFields relies on that
// layout, so its offered list must come from there: the first entry of Base is left out, which
// puts the first characteristic at Base.size() - 1. InitialShopFields prefers an earlier choice to
// those defaults, and SavedShopFields turns the checked set back into an ordered list.
constexpr std::size_t FirstCharacteristic = ShopFieldNames::Base.size() - 1;
constexpr std::size_t DefaultCharacteristics = 4;

bool TechnicalName(std::string_view name)
{
    // The pattern is built once and searched anywhere in the name, so "RichText" counts as
    // technical.
    static const Orvane::Core::TextPattern pattern("json|rich|html", "", Orvane::Core::LetterCase::Ignored);
    return pattern.Finds(name);
}

// `value` is the first non-blank value, already without white space at its start.
bool TechnicalValue(std::string_view value)
{
    // The closing ">" is required so that a plain value such as "<5 кг" is not taken for markup.
    return value.starts_with('{') || value.starts_with('[') || (value.starts_with('<') && value.find('>') != std::string_view::npos);
}

bool IsBaseField(std::string_view name)
{
    return std::ranges::find(ShopFieldNames::Base, name) != ShopFieldNames::Base.end();
}

// What one pass over the cards gathers for a characteristic name. FirstValue is a view into the
// cards, so it may be used only while they live.
struct NameSeen {
    std::size_t Count = 0;
    // The first non-blank value without white space at its start; a value of white space alone is
    // empty either way, so trimming both ends gives the same answers.
    std::string_view FirstValue;
};

}

std::vector<std::string> AllShopFields(const std::vector<IntegrationProduct>& cards)
{
    std::vector<std::string> fields(ShopFieldNames::Base.begin() + 1, ShopFieldNames::Base.end());
    // One pass over every characteristic: counts and first values of all names at once, so that a
    // shop of many names is not walked once per name.
    std::unordered_map<std::string_view, NameSeen> names;
    for (const IntegrationProduct& card : cards) {
        for (const auto& [name, value] : card.All()) {
            NameSeen& seen = names[name];
            ++seen.Count;
            // An empty FirstValue means that only blank values have come so far, so later cards
            // may still fill it; once filled it stays. A name with blank values alone ends up
            // empty, which TechnicalValue does not treat as technical.
            if (seen.FirstValue.empty()) {
                seen.FirstValue = WhiteSpaceText::Trim(value);
            }
        }
    }
    std::vector<std::pair<std::string_view, std::size_t>> offered;
    for (const auto& [name, seen] : names) {
        if (!IsBaseField(name) && !TechnicalName(name) && !TechnicalValue(seen.FirstValue)) {
            offered.emplace_back(name, seen.Count);
        }
    }
    // The map gives names in no fixed order. Since names are unique, comparing them on equal
    // counts makes the column order the same on each run.
    std::ranges::sort(offered, [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : Orvane::Core::Utf16::CompareOrdinal(a.first, b.first) < 0;
    });
    for (const auto& [name, count] : offered) {
        fields.emplace_back(name);
    }
    return fields;
}

// Answers for one name what AllShopFields decides for all at once. The first card with a non-blank
// value settles it, and later cards are not looked at.
bool Technical(const std::vector<IntegrationProduct>& cards, const std::string& name)
{
    if (TechnicalName(name)) {
        return true;
    }
    for (const IntegrationProduct& card : cards) {
        const auto found = card.All().find(name);
        if (found != card.All().end()) {
            if (const std::string_view value = WhiteSpaceText::Trim(found->second); !value.empty()) {
                return TechnicalValue(value);
            }
        }
    }
    return false;
}

std::set<std::string> DefaultShopFields(const std::vector<IntegrationProduct>& cards, const std::vector<std::string>& offered)
{
    std::set<std::string> checked {std::string(ShopFieldNames::Article), std::string(ShopFieldNames::Title),
        std::string(ShopFieldNames::Barcode), std::string(ShopFieldNames::Color)};
    std::unordered_map<std::string_view, std::size_t> present;
    for (const IntegrationProduct& card : cards) {
        for (const auto& [name, value] : card.All()) {
            ++present[name];
        }
    }
    std::size_t taken = 0;
    // Only names that pass the test raise the count, so a rare characteristic does not use up one
    // of the four places. An offered list with base fields alone leaves the loop at once.
    for (std::size_t i = FirstCharacteristic; i < offered.size() && taken < DefaultCharacteristics; ++i) {
        const auto found = present.find(offered[i]);
        // Doubling the count avoids rounding half of an odd number down: of 5 cards, 3 pass (6 >=
        // 5) and 2 do not (4 < 5).
        if (found != present.end() && 2 * found->second >= cards.size()) {
            checked.insert(offered[i]);
            ++taken;
        }
    }
    return checked;
}

std::set<std::string> InitialShopFields(const std::vector<IntegrationProduct>& cards, const std::vector<std::string>& offered,
    const std::optional<ShopChoice>& earlier)
{
    // An earlier choice with no fields counts as no choice, so the chooser does not open with
    // nothing checked.
    if (earlier && !earlier->Fields.empty()) {
        return {earlier->Fields.begin(), earlier->Fields.end()};
    }
    return DefaultShopFields(cards, offered);
}

std::vector<std::string> SavedShopFields(const std::vector<std::string>& offered, const std::set<std::string>& checked)
{
    std::vector<std::string> fields;
    // The walk goes over the offered list because the set is sorted by name and has lost the
    // column order.
    std::ranges::copy_if(offered, std::back_inserter(fields), [&](const std::string& name) { return checked.contains(name); });
    return fields;
}

}
