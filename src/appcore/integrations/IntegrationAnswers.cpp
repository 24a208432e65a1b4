// A service's answer read as JSON, and the text of one of its values: what every connector's
// readers of an answer stand on, apart from the transport.
#include "appcore/integrations/IntegrationHttp.h"

#include "appcore/integrations/IntegrationProblem.h"
#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"

#include <nlohmann/json.hpp>

namespace Tamsel {

Orvane::Core::Json IntegrationHttp::ReadAnswer(std::string_view bytes, const std::string& service)
{
    Orvane::Core::Json answer;
    try {
        answer = Orvane::Core::StrictJson::ParseValue(bytes, BodyLimit, JsonDepth, {});
    } catch (const JsonParseError&) {
        throw IntegrationProblem(service + ": неверный ответ сервера", std::current_exception());
    }
    if (answer.is_null()) {
        throw IntegrationProblem(service + " прислал пустой ответ.");
    }
    return answer;
}

std::string IntegrationHttp::Text(const Orvane::Core::Json* node)
{
    if (node == nullptr) {
        return "";
    }
    if (node->is_string()) {
        return node->get<std::string>();
    }
    if (node->is_number() || node->is_boolean()) {
        return node->dump();
    }
    return "";
}

}
