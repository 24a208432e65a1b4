// What the density file may hold: exactly the policy by its exact name and the large-hits flag.
#include "toolkit/windows/density/DensityManager.h"

#include "core/services/TamselError.h"

namespace Tamsel {

void DensityManager::ValidateProfile(const Orvane::Core::Json& node)
{
    if (!node.is_object() || node.size() != 2 || !node.contains("policy") || !node.contains("largeHits")) {
        throw InvalidDataError("Настройки плотности должны содержать ровно поля policy и largeHits");
    }
    const Orvane::Core::Json& policy = node.at("policy");
    // The name written back must be the same text: "compact", "2" or " Compact" are refused.
    if (!policy.is_string() || !DensityPolicyNamed(policy.get<std::string>())) {
        throw InvalidDataError("Неизвестная политика плотности");
    }
    if (!node.at("largeHits").is_boolean()) {
        throw InvalidDataError("Поле largeHits должно быть логическим значением");
    }
}

}
