// Reading and writing the print-window job, and its two derived copies.
#include "appcore/printwindow/PrintWindowJob.h"

#include "appcore/targets/PrintTarget.h"

#include <algorithm>
#include <limits>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// The pointer leads into the node and is valid only as long as that node is unchanged. A member
// that is JSON null is still returned; the callers' kind checks then send it to the fallback.
const Json* JobMember(const Json* node, const char* key)
{
    if (node == nullptr || !node->is_object()) {
        return nullptr;
    }
    const auto found = node->find(key);
    return found == node->end() ? nullptr : &*found;
}

// Only a whole number written without fraction or exponent that fits 32 bits.
std::optional<std::int32_t> JobInteger(const Json* node, const char* key)
{
    const Json* value = JobMember(node, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    // The unsigned test must come first, because is_number_integer is true for unsigned values
    // too. Read as signed, 18446744073709551615 would turn into -1 and pass the range check below.
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(number);
    }
    // Negative numbers, such as a density of -1, arrive here. A value written 3.0 is
    // floating-point, matches neither branch and gives none.
    if (value->is_number_integer()) {
        const auto number = value->get<std::int64_t>();
        if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max()) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(number);
    }
    return std::nullopt;
}

std::int32_t JobIntegerOr(const Json* node, const char* key, std::int32_t fallback)
{
    return JobInteger(node, key).value_or(fallback);
}

bool JobFlagOr(const Json* node, const char* key, bool fallback)
{
    const Json* value = JobMember(node, key);
    return value != nullptr && value->is_boolean() ? value->get<bool>() : fallback;
}

std::string JobTextOr(const Json* node, const char* key, const std::string& fallback)
{
    const Json* value = JobMember(node, key);
    return value != nullptr && value->is_string() ? value->get<std::string>() : fallback;
}

}

// Each field is read on its own, so one bad value does not spoil the others. The range, speed and
// density are not bounded here, since their limits depend on the run and the printer; Adopt
// applies them. Text fields accept any string.
PrintWindowJob PrintWindowJob::Read(const Json* node)
{
    const PrintWindowJob defaults;
    PrintWindowJob job;
    job.printer = JobTextOr(node, "printer", defaults.printer);
    job.media = JobTextOr(node, "media", defaults.media);
    // Only a lower bound: 0 or -5 becomes 1, while large counts pass unchanged.
    job.copies = std::max(1, JobIntegerOr(node, "copies", defaults.copies));
    job.pages = JobTextOr(node, "pages", defaults.pages);
    job.from = JobIntegerOr(node, "from", defaults.from);
    job.to = JobIntegerOr(node, "to", defaults.to);
    job.speed = JobIntegerOr(node, "speed", defaults.speed);
    job.density = JobIntegerOr(node, "density", defaults.density);
    const std::int32_t perSheet = JobIntegerOr(node, "perSheet", defaults.perSheet);
    // The allowed values have gaps, so clamping would not do: 3 or 8 falls back to 1 rather than
    // to a neighbour.
    job.perSheet = perSheet == 2 || perSheet == 4 || perSheet == 6 ? perSheet : 1;
    // Out-of-range numbers move to the nearest bound: 7 becomes 3, -1 becomes 0.
    job.order = std::clamp(JobIntegerOr(node, "order", defaults.order), 0, 3);
    job.border = std::clamp(JobIntegerOr(node, "border", defaults.border), 0, 2);
    job.rotate = JobFlagOr(node, "rotate", defaults.rotate);
    job.mirror = JobFlagOr(node, "mirror", defaults.mirror);
    job.collate = JobFlagOr(node, "collate", defaults.collate);
    job.which = JobTextOr(node, "which", defaults.which);
    job.sheetOrder = JobTextOr(node, "sheetOrder", defaults.sheetOrder);
    job.fit = JobFlagOr(node, "fit", defaults.fit);
    job.paper = JobTextOr(node, "paper", defaults.paper);
    job.downOnly = JobFlagOr(node, "downOnly", defaults.downOnly);
    return job;
}

// The keys must match those in Read, or a field would fall back to its default after saving.
// SameSettings compares through this output too, so a new field left out here would be ignored in
// comparisons as well as lost.
Json PrintWindowJob::ToJson() const
{
    Json json = Json::object();
    json["printer"] = printer;
    json["media"] = media;
    json["copies"] = copies;
    json["pages"] = pages;
    json["from"] = from;
    json["to"] = to;
    json["speed"] = speed;
    json["density"] = density;
    json["perSheet"] = perSheet;
    json["order"] = order;
    json["border"] = border;
    json["rotate"] = rotate;
    json["mirror"] = mirror;
    json["collate"] = collate;
    json["which"] = which;
    json["sheetOrder"] = sheetOrder;
    json["fit"] = fit;
    json["paper"] = paper;
    json["downOnly"] = downOnly;
    return json;
}

// Starts from a full copy and resets the layout fields one by one, so a new layout field has to be
// added here or it will be carried into "last".
PrintWindowJob PrintWindowJob::WithoutLayout() const
{
    const PrintWindowJob defaults;
    PrintWindowJob job = *this;
    job.perSheet = defaults.perSheet;
    job.order = defaults.order;
    job.border = defaults.border;
    job.rotate = defaults.rotate;
    job.mirror = defaults.mirror;
    job.collate = defaults.collate;
    job.which = defaults.which;
    job.sheetOrder = defaults.sheetOrder;
    job.fit = defaults.fit;
    job.paper = defaults.paper;
    job.downOnly = defaults.downOnly;
    return job;
}

// Works on a copy: the stored job keeps its "which" and fit, and they apply again once a target
// that is not direct is chosen. The job's printer name is not taken from the target.
PrintWindowJob PrintWindowJob::For(const PrintTarget* target) const
{
    PrintWindowJob job = *this;
    // A roll has no sheets to skip and no paper to fit onto.
    if (target != nullptr && target->Direct()) {
        job.which = "all";
        job.fit = false;
    }
    return job;
}

PrintWindowJob PrintWindowJob::For(const std::optional<PrintTarget>& target) const
{
    // The pointer into the caller's optional is used only during this call.
    return For(target ? &*target : nullptr);
}

}
