// A new empty label document from the policy's document and label templates.
#include "core/BlankDocument.h"

#include "core/CultureNumbers.h"
#include "core/GuidText.h"
#include "core/Json.h"
#include "core/ValueRules.h"

#include <ctime>
#include <string>

namespace Orvane::Core {
namespace {

// "yyyy-MM-ddTHH:mm:ssZ", the form documents store their times in.
std::string UtcText(std::chrono::system_clock::time_point instant)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(instant);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}

Json BlankDocument(double widthMM, double heightMM, std::chrono::system_clock::time_point now)
{
    Json label = ValueRules::Policy("ziver");
    label["widthMM"] = widthMM;
    label["heightMM"] = heightMM;
    label["name"] = CultureNumbers::Shortest(widthMM) + " × " + CultureNumbers::Shortest(heightMM) + " мм";

    Json document = ValueRules::Policy("document");
    const std::string time = UtcText(now);
    document["id"] = GuidText::New();
    document["title"] = "Без названия";
    document["ziver"] = std::move(label);
    document["elements"] = Json::array();
    document["createdAt"] = time;
    document["modifiedAt"] = time;
    return document;
}

}
