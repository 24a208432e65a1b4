/*
 * Keeps the saved colours in memory and mirrors them to a JSON file through a PrivateValueFile,
 * which is handed Validate as its check. The constructor decodes the file into the list. Add and
 * Remove edit a copy and pass it to Save, which writes first, then replaces the list and raises
 * Changed, so a failed write leaves the list as it was and notifies nobody.
 */
#include "toolkit/colours/MyColorStore.h"

#include "core/json/CautiousJson.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace Tamsel {

using Orvane::Core::Json;

namespace {

[[noreturn]] void Refuse()
{
    throw InvalidDataError("Неверные данные");
}

// Four decimals, ties to even; a magnitude this large has no decimals left to round.
double Rounded(double number)
{
    if (std::abs(number) >= 1e16) {
        return number;
    }
    // 128 / 255 is stored as 0.502. The error is at most 0.00005, far below SameTolerance (about
    // 0.00196), so a reloaded colour still matches its original.
    return std::nearbyint(number * 10000) / 10000;
}

}

MyColorStore::MyColorStore(const std::string& path)
    : file_(path, ByteLimit, &MyColorStore::Validate, {}, &Orvane::Core::CautiousJson::Indented)
{
    if (file_.LoadError()) {
        // Left as it is and never written over, so whatever the user had in it stays.
        loadProblem_ = LoadProblemText;
        return;
    }
    const std::optional<Json> root = file_.Current();
    if (root && root->contains("colors") && root->at("colors").is_array()) {
        for (const Json& entry : root->at("colors")) {
            colors_.push_back(Decode(entry));
        }
    }
}

std::string MyColorStore::DefaultPath()
{
    return Paths::At("runtime/profile/my-colors.json");
}

bool MyColorStore::Contains(const ColorFractions& color) const
{
    return std::any_of(colors_.begin(), colors_.end(), [&color](const ColorFractions& saved) { return Same(saved, color); });
}

bool MyColorStore::Same(const ColorFractions& a, const ColorFractions& b)
{
    // A missing channel is not compared: three channels match a saved colour whatever its alpha.
    const std::size_t shared = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < shared; ++i) {
        // Written as a negated "less than" so that NaN counts as different. Neighbouring bytes are
        // 1/255 apart, twice the tolerance, and so differ too.
        if (!(std::abs(a[i] - b[i]) < SameTolerance)) {
            return false;
        }
    }
    return true;
}

void MyColorStore::Add(const ColorFractions& color)
{
    if (Contains(color) || colors_.size() >= MaximumColors) {
        return;
    }
    std::vector<ColorFractions> colors = colors_;
    colors.push_back(color);
    Save(colors);
}

void MyColorStore::Remove(const ColorFractions& color)
{
    std::vector<ColorFractions> colors = colors_;
    std::erase_if(colors, [&color](const ColorFractions& saved) { return Same(saved, color); });
    // Saves and raises Changed even when no colour matched.
    Save(colors);
}

void MyColorStore::Save(const std::vector<ColorFractions>& colors)
{
    Json list = Json::array();
    for (const ColorFractions& color : colors) {
        Json entry = Json::array();
        for (const double channel : color) {
            entry.push_back(Rounded(channel));
        }
        list.push_back(std::move(entry));
    }
    Json root = Json::object();
    root["version"] = 1;
    root["colors"] = std::move(list);
    file_.Save(root);
    // The list keeps the unrounded channels; the rounded ones come in at the next load.
    colors_ = colors;
    Changed.Raise();
}

void MyColorStore::Validate(const Json& root)
{
    // Size 2 with both names present rules out any further key.
    if (!root.is_object() || root.size() != 2 || !root.contains("version") || !root.contains("colors")) {
        Refuse();
    }
    const Json& version = root.at("version");
    // The integer test comes first, so 1.0 or "1" is refused before the value is read.
    if (!version.is_number_integer() || version.get<std::int64_t>() != 1) {
        Refuse();
    }
    const Json& colors = root.at("colors");
    if (!colors.is_array() || colors.size() > MaximumColors) {
        Refuse();
    }
    for (const Json& entry : colors) {
        // Called only for its exception; the decoded colour is dropped.
        Decode(entry);
    }
}

ColorFractions MyColorStore::Decode(const Json& node)
{
    if (!node.is_array() || node.size() != 4) {
        Refuse();
    }
    ColorFractions color;
    for (const Json& element : node) {
        // A non-number becomes NaN, so the check below refuses it along with out-of-range values.
        const double channel = element.is_number() ? element.get<double>() : std::numeric_limits<double>::quiet_NaN();
        if (!std::isfinite(channel) || channel < 0 || channel > 1) {
            Refuse();
        }
        color.push_back(channel);
    }
    return color;
}

}
