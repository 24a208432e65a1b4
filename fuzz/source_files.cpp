// Fuzz target: the three profile files of a label's sources. The bytes are read as a value file
// reads them (the strict private-file reader), then checked by each file's validator; content a
// validator accepts is read by every reader of that file and changed by each record change, and
// must still pass the check afterwards.
#include "appcore/sources/HiddenColumnsFile.h"
#include "appcore/sources/LiveTablesFile.h"
#include "appcore/sources/MarketRecord.h"
#include "appcore/sources/ZiverDataFile.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "documents/values/PrivateValueParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

using Orvane::Core::Json;

// Whether the validator accepts the content; a refusal other than its own invalid-data failure aborts.
template <typename Validator> bool Accepts(const Validator& validator, const Json& content)
{
    try {
        validator(content);
        return true;
    } catch (const Tamsel::InvalidDataError&) {
        return false;
    }
}

void Still(bool accepted)
{
    if (!accepted) {
        std::abort();
    }
}

void ReadZiverData(Json root)
{
    for (const auto& [id, record] : root["labels"].items()) {
        // Lists the check leaves alone may hold anything but strings: their reading may refuse.
        try {
            (void)Tamsel::ZiverDataFile::Sources(root, id);
        } catch (const Tamsel::InvalidDataError&) {
        }
        (void)Tamsel::ZiverDataFile::BoundPath(root, id);
    }
    for (const auto& [id, record] : root["markets"].items()) {
        const Tamsel::MarketInfo info = Tamsel::MarketRecord::Info(record);
        if (info.Products && *info.Products < 0) {
            std::abort();
        }
        (void)Tamsel::MarketRecord::OwnName(record);
    }
    const std::string first = root["labels"].empty() ? std::string("doc") : root["labels"].begin().key();
    (void)Tamsel::ZiverDataFile::SplitRecord(root, first, "/a.ov", [](const std::string& a, const std::string& b) { return a == b; });
    Tamsel::ZiverDataFile::CopyRecord(root, first, "copy", "/a.ov", true, true, "2026-12-20");
    Still(Accepts(Tamsel::ZiverDataFile::Validate, root));
    // The old "codes" passed the check, so rewriting the record never refuses.
    Tamsel::ZiverDataFile::SetSources(root, first, {.Main = "A", .Extra = {"A", "B"}, .Files = {"F"}}, "/b.ov", "2026-12-20");
    Still(Accepts(Tamsel::ZiverDataFile::Validate, root));
    Tamsel::ZiverDataFile::RememberPath(root, first, "/c.ov");
    Tamsel::ZiverDataFile::DiscardRecord(root, "copy");
    Tamsel::ZiverDataFile::FitUnderLimit(root, {first}, [](const std::string& path) { return path.size() % 2 == 0; }, 256);
    Still(Accepts(Tamsel::ZiverDataFile::Validate, root));
}

void ReadLiveTables(Json document)
{
    for (const auto& [id, entry] : document["tables"].items()) {
        const Json* found = Tamsel::LiveTablesFile::Entry(document, id);
        const std::optional<std::int64_t> time = Tamsel::LiveTablesFile::LiveTime(found);
        if (time && *time <= 0) {
            std::abort();
        }
        (void)Tamsel::LiveTablesFile::Watch(found);
    }
    Tamsel::LiveTablesFile::SetLive(document, "t", true, 5);
    Still(Accepts(Tamsel::LiveTablesFile::Validate, document));
}

void ReadHiddenColumns(Json document)
{
    for (const auto& [id, names] : document["hidden"].items()) {
        const auto hidden = Tamsel::HiddenColumnsFile::Hidden(document, id);
        if (Tamsel::HiddenColumnsFile::Visible(hidden, {"a", "b"}).empty()) {
            std::abort();
        }
        Tamsel::HiddenColumnsFile::SetHidden(document, id, hidden);
    }
    Tamsel::HiddenColumnsFile::SetHidden(document, "t", {"x", "x"});
    Still(Accepts(Tamsel::HiddenColumnsFile::Validate, document));
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Json content;
    try {
        content = Tamsel::PrivateValueParser::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const Tamsel::InvalidDataError&) {
        return 0;
    } catch (const Tamsel::JsonParseError&) {
        return 0;
    }
    if (Accepts(Tamsel::ZiverDataFile::Validate, content)) {
        ReadZiverData(content);
    }
    if (Accepts(Tamsel::LiveTablesFile::Validate, content)) {
        ReadLiveTables(content);
    }
    if (Accepts(Tamsel::HiddenColumnsFile::Validate, content)) {
        ReadHiddenColumns(content);
    }
    return 0;
}
