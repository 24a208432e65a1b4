// Large label documents for the benchmarks: the tests' sample label with its elements repeated.
#pragma once

#include "support/Files.h"
#include "support/Guids.h"

#include "core/json/Json.h"

#include <string>

namespace SampleLabels {

// The sample label's elements repeated until the document has `count` elements; each copy gets
// its own id (the first copies keep theirs, which the sample's bindings name) and, when asked, text
// elements get a text of `textBytes` bytes.
inline Orvane::Core::Json Document(std::size_t count, std::size_t textBytes = 0)
{
    auto document = Orvane::Core::Json::parse(
        TestSupport::ReadFile(std::string(ZQ_SOURCE_DIR) + "/tests/core/data/documents/valid-label.json"));
    const Orvane::Core::Json samples = document["elements"];
    Orvane::Core::Json elements = Orvane::Core::Json::array();
    const std::string longText(textBytes, 'x');
    for (std::size_t i = 0; i < count; ++i) {
        Orvane::Core::Json element = samples[i % samples.size()];
        if (i >= samples.size()) {
            element["id"] = TestSupport::Guid(i);
        }
        if (textBytes > 0 && element["kind"] == "text") {
            element["text"] = longText;
        }
        elements.push_back(std::move(element));
    }
    document["elements"] = std::move(elements);
    return document;
}

// How many of the sample's elements are texts, for sizing documents by their texts.
inline std::size_t TextElementsPer(std::size_t count)
{
    return count / 7 + 1;
}

}
