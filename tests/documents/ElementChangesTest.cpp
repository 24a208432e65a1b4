// Which elements one document changed of another: node for node, and none when more than elements
// differ.
#include "documents/editing/ElementChanges.h"

#include "core/json/Json.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Orvane::Core::Json;
using Tamsel::ElementChanges;

TEST(ElementChangesTest, NamesTheElementsThatDifferNodeForNode)
{
    const auto base = std::make_shared<const Json>(Json::parse(R"({"title": "Молоко", "elements": [
        {"id": "a", "xMM": 1, "text": "раз"}, {"id": "b", "xMM": 2.5}, {"id": "c", "xMM": 0.0}]})"));
    using Positions = std::optional<std::vector<std::size_t>>;
    struct Row {
        const char* Document;
        Positions Changed;
    };
    const Row rows[] = {
        /*0*/ {R"({"title": "Молоко", "elements": [{"id": "a", "xMM": 1, "text": "раз"}, {"id": "b", "xMM": 2.5}, {"id": "c", "xMM": 0.0}]})",
            Positions(std::vector<std::size_t>{})},
        /*1*/ {R"({"title": "Молоко", "elements": [{"id": "a", "xMM": 1, "text": "два"}, {"id": "b", "xMM": 2.5}, {"id": "c", "xMM": 0.0}]})",
            Positions(std::vector<std::size_t>{0})},
        // 1 and 1.0, 0 and -0, keys in another order: equal values, other nodes.
        /*2*/ {R"({"title": "Молоко", "elements": [{"id": "a", "xMM": 1.0, "text": "раз"}, {"xMM": 2.5, "id": "b"}, {"id": "c", "xMM": -0.0}]})",
            Positions(std::vector<std::size_t>{0, 1, 2})},
        /*3*/ {R"({"title": "Кефир", "elements": [{"id": "a", "xMM": 1, "text": "раз"}, {"id": "b", "xMM": 2.5}, {"id": "c", "xMM": 0.0}]})",
            std::nullopt},
        /*4*/ {R"({"elements": [{"id": "a", "xMM": 1, "text": "раз"}, {"id": "b", "xMM": 2.5}, {"id": "c", "xMM": 0.0}], "title": "Молоко"})",
            std::nullopt},
        /*5*/ {R"({"title": "Молоко", "elements": [{"id": "a", "xMM": 1, "text": "раз"}, {"id": "b", "xMM": 2.5}]})", std::nullopt},
        /*6*/ {R"({"title": "Молоко", "elements": {}})", std::nullopt},
        /*7*/ {R"({"title": "Молоко"})", std::nullopt},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        const std::optional<ElementChanges> changes = ElementChanges::Between(base, Json::parse(rows[i].Document));
        EXPECT_EQ(changes ? Positions(changes->Changed) : std::nullopt, rows[i].Changed);
        if (changes) {
            EXPECT_EQ(changes->Base, base);
        }
    }
    EXPECT_FALSE(ElementChanges::Between(nullptr, *base));
}

}
