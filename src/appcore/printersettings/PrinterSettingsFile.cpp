// The text of the printer settings file: checking it whole on reading, building it on saving.
#include "appcore/printersettings/PrinterSettingsFile.h"

#include "appcore/printersettings/PrinterSettingsStore.h"
#include "appcore/printing/ZiverPrinterBinding.h"
#include "core/json/CautiousJson.h"
#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>

namespace Tamsel::PrinterSettingsFile {

using Orvane::Core::Json;

namespace {

// The file is three levels deep; anything nested deeper than this is not worth building.
constexpr std::size_t NestingLimit = 8;

[[noreturn]] void RefuseSettings(const std::string& detail)
{
    throw TamselError("PRINTER_SETTINGS", detail);
}

// No comments, no trailing commas, at most NestingLimit levels of objects and arrays. The strict
// reader refuses malformed text of every kind, a number beyond a double ("1e400") among it, as a
// JsonParseError.
Json ParseNested(std::string_view text)
{
    static const Orvane::Core::StrictJson::Failures failures {
        [] { return std::make_exception_ptr(TamselError("PRINTER_SETTINGS", "too large")); }, {}, {}};
    return Orvane::Core::StrictJson::ParseValue(
        text, static_cast<std::size_t>(PrinterSettingsStore::ByteLimit), NestingLimit, failures);
}

// A property name twice in one object would make the file mean two things; the store never writes one.
void RejectRepeatedNames(std::string_view text)
{
    Orvane::Core::StrictJson::RejectDuplicateKeys(
        text, [](const std::string&) { return std::make_exception_ptr(TamselError("PRINTER_SETTINGS", "fields")); });
}

void CheckVersion(const Json& root)
{
    const auto version = root.find("version");
    if (version == root.end() || version->is_null()) {
        RefuseSettings("version");
    }
    if (!version->is_number_integer()) {
        // Not a refusal of this format: a general failure, as any unreadable value is.
        throw std::runtime_error("The version of the printer settings is not a JSON integer");
    }
    if (!(version->is_number_unsigned() && version->get<std::uint64_t>() == 1)) {
        RefuseSettings("version");
    }
    const auto printers = root.find("printers");
    if (printers == root.end() || !printers->is_object()) {
        RefuseSettings("version");
    }
}

std::optional<std::string> LabelPrinter(const Json& root)
{
    const auto found = root.find("ziverPrinter");
    if (found == root.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_string()) {
        RefuseSettings("ziverPrinter");
    }
    const auto& queue = found->get_ref<const std::string&>();
    ZiverPrinterBinding::Validate(queue);
    return queue;
}

}

PrinterSettings Decode(std::string_view bytes)
{
    const Json root = ParseNested(bytes);
    if (!root.is_object()) {
        RefuseSettings("format");
    }
    RejectRepeatedNames(bytes);
    CheckVersion(root);
    for (const auto& member : root.items()) {
        if (member.key() != "version" && member.key() != "printers" && member.key() != "ziverPrinter") {
            RefuseSettings("fields");
        }
    }
    auto ziverPrinter = LabelPrinter(root);
    auto profiles = std::make_shared<PrinterProfiles>();
    for (const auto& [queue, value] : root.at("printers").items()) {
        if (!value.is_object()) {
            RefuseSettings(queue);
        }
        auto profile = PrinterSettingsStore::Read(value);
        ZiverPrinterBinding::Validate(queue);
        profile.Validate();
        profiles->insert_or_assign(queue, std::move(profile));
    }
    return PrinterSettings(std::move(profiles), std::move(ziverPrinter));
}

std::string Encode(const PrinterProfiles& profiles, const std::optional<std::string>& ziverPrinter)
{
    Json printers = Json::object();
    for (const auto& [queue, profile] : profiles) {
        ZiverPrinterBinding::Validate(queue);
        profile.Validate();
        printers[queue] = PrinterSettingsStore::Write(profile);
    }
    Json root = {{"version", 1}, {"printers", std::move(printers)}};
    if (ziverPrinter) {
        ZiverPrinterBinding::Validate(*ziverPrinter);
        root["ziverPrinter"] = *ziverPrinter;
    }
    return Orvane::Core::CautiousJson::Indented(root);
}

}
