// A new empty label document: named by its size, valid as it stands, stamped with the given time.
#include "support/ShippedPolicy.h"

#include "core/document/BlankDocument.h"
#include "core/document/DocumentValues.h"
#include "core/json/Json.h"
#include "core/text/GuidText.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using Orvane::Core::BlankDocument;
using Orvane::Core::Json;

TEST(BlankDocument, IsAValidEmptyLabelNamedBySize)
{
    TestSupport::InstallShippedPolicy();
    // 2024-05-06T07:08:09Z, with a fraction that the stored form drops.
    const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1714979289))
        + std::chrono::milliseconds(750);

    const Json document = BlankDocument(58, 40, now);

    EXPECT_NO_THROW(Orvane::Core::DocumentValues::Validate(document, [](const Json&) {}));
    EXPECT_EQ(document["ziver"]["name"], "58 × 40 мм");
    EXPECT_EQ(document["ziver"]["widthMM"], 58);
    EXPECT_EQ(document["ziver"]["heightMM"], 40);
    EXPECT_EQ(document["title"], "Без названия");
    EXPECT_TRUE(document["elements"].is_array() && document["elements"].empty());
    EXPECT_EQ(document["createdAt"], "2024-05-06T07:08:09Z");
    EXPECT_EQ(document["modifiedAt"], document["createdAt"]);
    EXPECT_TRUE(Orvane::Core::GuidText::IsValid(document["id"].get<std::string>()));
    EXPECT_NE(BlankDocument(58, 40, now)["id"], document["id"]);
    // Sizes that are not whole millimetres are named with the culture's decimal comma.
    EXPECT_EQ(BlankDocument(25.4, 12.75, now)["ziver"]["name"], "25,4 × 12,75 мм");
}

}
