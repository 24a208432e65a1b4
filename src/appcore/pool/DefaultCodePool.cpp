/*
 * Passes a numbering run's needs to the process's default pool as one take job and turns the
 * answer into the run's own result, with a missing job id as empty text and shortages summed per
 * GTIN.
 */
#include "appcore/pool/DefaultCodePool.h"

#include "appcore/pool/HonestPool.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Tamsel {

bool DefaultCodePool::Pooled() const
{
    return HonestPool::Active();
}

CodePool::JobResult DefaultCodePool::Prepare(std::span<const Need> needs, std::span<const std::string> literals,
    std::string_view job, std::stop_token stop)
{
    std::vector<HonestPool::Item> items;
    items.reserve(needs.size());
    for (const Need& need : needs) {
        items.push_back({need.Gtin, need.Remark, need.Count});
    }
    const HonestPool::JobResult answer = HonestPool::Default()->Prepare(items, literals, stop, std::string(job));
    JobResult result {.Job = answer.Job.value_or(""), .Short = {}, .Refused = answer.Refused};
    if (answer.Short) {
        // What the service lists is only told on; the run stays short whatever the list holds.
        for (const Orvane::Core::Json& lacking : *answer.Short) {
            std::string gtin;
            int count = 0;
            if (lacking.is_object()) {
                const auto g = lacking.find("g");
                const auto n = lacking.find("n");
                gtin = g != lacking.end() && g->is_string() ? g->get<std::string>() : "";
                // Clamped before the cast: 5000000000 counts as 2147483647 and -4 as 0; a missing
                // or non-integer number is 0.
                count = n != lacking.end() && n->is_number_integer() ? static_cast<int>(std::clamp<std::int64_t>(n->get<std::int64_t>(), 0, INT32_MAX)) : 0;
            }
            result.Short[gtin] += count;
        }
        // An empty list would otherwise look like no shortage, so one entry with count 0 marks it.
        if (result.Short.empty()) {
            result.Short[""] = 0;
        }
    }
    return result;
}

}
