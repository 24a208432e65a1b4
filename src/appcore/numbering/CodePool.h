// The shared code pool of a workspace as a numbering run sees it: whether the store is bound to
// one, and taking the codes a run lacks into the store under the run's job id.
#pragma once

#include <map>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>

namespace Tamsel {

class CodePool {
public:
    // Codes a run lacks of one product and stock.
    struct Need {
        std::string Gtin;
        bool Remark = false;
        int Count = 0;
    };
    // The answer of a take job: the job's id, what the pool still lacked by GTIN, and whether it
    // refused the job.
    struct JobResult {
        std::string Job;
        std::map<std::string, int, std::less<>> Short;
        bool Refused = false;
    };

    virtual ~CodePool() = default;

    virtual bool Pooled() const = 0;
    // Blocks: run it on a worker. Puts the codes into the marking-code store as free codes.
    virtual JobResult Prepare(std::span<const Need> needs, std::span<const std::string> literals, std::string_view job,
        std::stop_token stop)
        = 0;
};

// A store bound to no workspace: only binding a store to a workspace makes a pool.
class NoCodePool final : public CodePool {
public:
    bool Pooled() const override { return false; }
    // Never asked: a run covers nothing from a store that is not pooled.
    JobResult Prepare(std::span<const Need>, std::span<const std::string>, std::string_view, std::stop_token) override;
};

}
