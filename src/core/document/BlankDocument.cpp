// A new empty label document from the policy's document and label templates.
#include "core/document/BlankDocument.h"

#include "core/document/DateTimeText.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/text/CultureNumbers.h"
#include "core/text/GuidText.h"

#include <string>

namespace Orvane::Core {

// Takes the policy's label and document templates and overwrites what belongs to this one
// document; other template keys stay as they are. The sizes are not checked here.
Json BlankDocument(double widthMM, double heightMM, std::chrono::system_clock::time_point now)
{
    Json label = ValueRules::Policy("ziver");
    label["widthMM"] = widthMM;
    label["heightMM"] = heightMM;
    label["name"] = CultureNumbers::Shortest(widthMM) + " × " + CultureNumbers::Shortest(heightMM) + " мм";

    Json document = ValueRules::Policy("document");
    // Formatted once, so that createdAt and modifiedAt are the same text in a new document.
    const std::string time = DateTimeText::Utc(now);
    document["id"] = GuidText::New();
    document["title"] = "Без названия";
    document["ziver"] = std::move(label);
    document["elements"] = Json::array();
    document["createdAt"] = time;
    document["modifiedAt"] = time;
    return document;
}

}
