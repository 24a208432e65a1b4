// Label objects copied between labels, tabs and running copies of the program: the clipboard
// format of the program's own, its strict decoding, and the plan of a paste into a document.
#pragma once

#include "core/json/JsonFwd.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Editor {
class EditorEngine;
}

namespace Tamsel {

// Failures are InvalidDataError with finished Russian text, the value functions' coded errors,
// JsonParseError for malformed JSON and the document validation's errors.
class ObjectClipboard {
public:
    using Json = Orvane::Core::Json;

    static constexpr std::string_view Format = "application/x-orvane-elements+json";
    static constexpr std::size_t ByteLimit = 4'194'304;
    static constexpr std::size_t DepthLimit = 32;
    static constexpr std::size_t MaxElements = 256;
    static constexpr std::size_t NameLimit = 40;

    // Compact UTF-8 with the JSON writer's default escaping: format, version 1 and the elements;
    // with a source document version 2 and the source's variables the elements use. Read back
    // before it is returned, so nothing undecodable reaches the clipboard.
    static std::string Encode(std::span<const Json> elements, const Json* source = nullptr);
    // A complete 200 × 200 mm label holding the clipboard's elements and variables.
    static Json Decode(std::string_view bytes);
    static std::vector<Json> Read(std::string_view bytes);
    // Some element's text or barcode value holds the variable's token.
    static bool Uses(std::span<const Json> elements, std::string_view name);
    // The elements to paste, offset by `offsetMM` with new ids and groups of their own; the
    // variables they need are added to `target` (reused when an equal one is there, renamed
    // "name (2)", "name (3)"… when the name is taken, their tokens rewritten in the elements).
    static std::vector<Json> Plan(std::string_view bytes, Json& target, double offsetMM);
    // Plans and appends the paste in one edit of the engine, one undo step, and selects it.
    // Nothing changes when planning or the edit's validation fails.
    static void Paste(Orvane::Editor::EditorEngine& engine, std::string_view bytes, double offsetMM);
};

}
