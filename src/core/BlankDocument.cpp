// A new empty label document from the policy's document and label templates.
#include "core/BlankDocument.h"

#include "core/CultureNumbers.h"
#include "core/DateTimeText.h"
#include "core/GuidText.h"
#include "core/Json.h"
#include "core/ValueRules.h"

#include <string>

namespace Orvane::Core {

// Fills copies of the installed policy's "ziver" and "document" sections with the given size, a
// fresh identifier and an empty element list, so the policy itself stays unchanged. A policy must
// already be installed, or Policy throws.
Json BlankDocument(double widthMM, double heightMM, std::chrono::system_clock::time_point now)
{
    Json label = ValueRules::Policy("ziver");
    label["widthMM"] = widthMM;
    label["heightMM"] = heightMM;
    label["name"] = CultureNumbers::Shortest(widthMM) + " × " + CultureNumbers::Shortest(heightMM) + " мм";

    Json document = ValueRules::Policy("document");
    // Formatted once, so that createdAt and modifiedAt are equal in a new document.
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
