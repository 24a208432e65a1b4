// Reading, looking up and changing the memory of the printer chosen per label size.
#include "appcore/targets/PrintTargetMemory.h"

#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/files/FolderCreation.h"
#include "platform/IoError.h"
#include "platform/files/PathText.h"
#include "rendering/scene/digest/RoundTripNumber.h"

#include <cmath>
#include <exception>
#include <span>
#include <string_view>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// Any reason the file's tree cannot be used; it is replaced by a new one, never reported.
struct Unusable {};

std::exception_ptr MakeUnusable()
{
    return std::make_exception_ptr(Unusable {});
}

Json NewTree()
{
    Json root = Json::object();
    root["version"] = 1;
    root["labels"] = Json::object();
    root["sizes"] = Json::object();
    return root;
}

bool Accepted(const Json& root)
{
    const auto labels = root.find("labels");
    const auto sizes = root.find("sizes");
    return labels != root.end() && labels->is_object() && sizes != root.end() && sizes->is_object();
}

Json ReadTree(const std::string& path)
{
    // "Smaller than" the limit: a file of exactly ReadLimit bytes is too large.
    const auto bytes = Paths::ReadBounded(path, PrintTargetMemory::ReadLimit - 1, MakeUnusable, MakeUnusable,
        MakeUnusable, true);
    if (!bytes) {
        return NewTree();
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    const Orvane::Core::StrictJson::Failures failures {
        .tooLarge = MakeUnusable,
        .repeatedName = [](const std::string&) { return MakeUnusable(); },
        .notAnObject = MakeUnusable,
    };
    Json root = Orvane::Core::StrictJson::ParseObject(text, PrintTargetMemory::ReadLimit, failures);
    return Accepted(root) ? root : NewTree();
}

// One side of a size key: rounded to tenths, then written as the invariant culture writes it.
std::string Side(double millimetres)
{
    // Through tenths, halves to even; from 10^16 on a double holds no tenths to round.
    if (std::abs(millimetres) < 1e16) {
        millimetres = std::nearbyint(millimetres * 10) / 10;
    }
    if (std::isnan(millimetres)) {
        return "NaN";
    }
    if (std::isinf(millimetres)) {
        return millimetres > 0 ? "Infinity" : "-Infinity";
    }
    std::string text;
    Orvane::Rendering::AppendRoundTripNumber(text, millimetres);
    return text;
}

}

std::string PrintTargetMemory::FilePath()
{
    return Paths::At("runtime/profile/print-targets.json");
}

PrintTargetMemory PrintTargetMemory::Read(const std::string& path)
{
    // A memory that cannot be read only costs the user one choice of printer, so it reads as empty.
    try {
        return PrintTargetMemory(ReadTree(path));
    } catch (const Unusable&) {
    } catch (const Orvane::Platform::IoError&) {
    } catch (const JsonParseError&) {
    } catch (const InvalidDataError&) {
    } catch (const InvalidOperationError&) {
    } catch (const TamselError&) {
        // A link on the path: refused as any other unreadable file.
    }
    return PrintTargetMemory(NewTree());
}

std::string PrintTargetMemory::SizeKey(double widthMm, double heightMm)
{
    return Side(widthMm) + "x" + Side(heightMm);
}

std::string PrintTargetMemory::FullKey(double widthMm, double heightMm, bool forSheets)
{
    return forSheets ? SizeKey(widthMm, heightMm) + SheetSuffix : SizeKey(widthMm, heightMm);
}

std::optional<std::string> PrintTargetMemory::Chosen(const std::string& fullKey) const
{
    const auto chosen = root_.find("chosen");
    if (chosen == root_.end() || !chosen->is_object()) {
        return std::nullopt;
    }
    const auto found = chosen->find(fullKey);
    if (found == chosen->end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

std::optional<std::string> PrintTargetMemory::Size(double widthMm, double heightMm, bool forSheets) const
{
    return Chosen(FullKey(widthMm, heightMm, forSheets));
}

std::vector<std::pair<std::string, std::string>> PrintTargetMemory::All() const
{
    std::vector<std::pair<std::string, std::string>> entries;
    const auto chosen = root_.find("chosen");
    if (chosen == root_.end() || !chosen->is_object()) {
        return entries;
    }
    for (const auto& [key, value] : chosen->items()) {
        // Only strings are ever written; anything else is left out like an empty name.
        if (value.is_string() && !value.get_ref<const std::string&>().empty()) {
            entries.emplace_back(key, value.get<std::string>());
        }
    }
    return entries;
}

void PrintTargetMemory::Store(const std::string& fullKey, const std::optional<std::string>& queue, const std::string& path)
{
    Json root = Read(path).root_;
    Json& chosen = root["chosen"];
    if (!chosen.is_object()) {
        chosen = Json::object();
    }
    if (queue) {
        chosen[fullKey] = *queue;
    } else {
        chosen.erase(fullKey);
    }
    const std::string text = Orvane::Core::CompactText(root);
    try {
        Orvane::Platform::FolderCreation::CreateMissingChain(Orvane::Platform::PathText::Parent(path));
        Paths::Atomic(path, text, WriteLimit);
    } catch (const Orvane::Platform::IoError&) {
    } catch (const TamselError&) {
        // Too large for the limit, or a link on the path: the choice is simply not remembered.
    }
}

}
