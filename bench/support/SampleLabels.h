// Large label documents for the benchmarks: the tests' sample label with its elements repeated.
#pragma once

#include "core/Json.h"
#include "core/StrictJson.h"
#include "core/ValueRules.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace SampleLabels {

inline std::string ReadFile(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw std::runtime_error("cannot read " + path);
    }
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// The shipped schema policy, installed once per process as the program does at start.
inline void InstallPolicy()
{
    static const bool installed = [] {
        Orvane::Core::ValueRules::InitializeDefinitions(Orvane::Core::StrictJson::ParseComposition(
            ReadFile(std::string(ZQ_BIN_DIR) + "/Resources/stage1-subset-policy.json")));
        return true;
    }();
    (void)installed;
}

// The sample label's elements repeated until the document has `count` elements; each copy gets
// its own id (the first copies keep theirs, which the sample's bindings name) and, when asked, text
// elements get a text of `textBytes` bytes.
inline Orvane::Core::Json Document(std::size_t count, std::size_t textBytes = 0)
{
    auto document = Orvane::Core::Json::parse(
        ReadFile(std::string(ZQ_SOURCE_DIR) + "/tests/core/data/documents/valid-label.json"));
    const Orvane::Core::Json samples = document["elements"];
    Orvane::Core::Json elements = Orvane::Core::Json::array();
    const std::string longText(textBytes, 'x');
    for (std::size_t i = 0; i < count; ++i) {
        Orvane::Core::Json element = samples[i % samples.size()];
        if (i >= samples.size()) {
            char id[64];
            std::snprintf(id, sizeof id, "%08zx-0000-4000-8000-%012zx", i, i);
            element["id"] = id;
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
