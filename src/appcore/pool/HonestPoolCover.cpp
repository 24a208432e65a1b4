// The literal codes of labels covered by the default pool before they are printed or saved.
#include "appcore/pool/HonestPool.h"

#include "appcore/codes/HonestCodeRules.h"

#include <set>

namespace Tamsel {

void HonestPool::CoverLiterals(std::span<const std::string> literals, std::stop_token stop)
{
    if (!Active()) {
        return;
    }
    const auto pool = Default();
    std::set<std::string_view> seen;
    std::vector<std::string> wanted;
    for (const std::string& literal : literals) {
        if (seen.insert(literal).second && HonestCodeRules::Parse(literal, false).Ok() && !pool->Store().CanUseLiteral(literal)) {
            wanted.push_back(literal);
        }
    }
    if (!wanted.empty()) {
        pool->Prepare({}, wanted, stop, std::nullopt);
    }
}

}
