// What the content of editor-layout.json may hold, how it becomes the editor layout and how a layout
// is written over the last stored document.
#pragma once

#include "appcore/shell/EditorLayout.h"
#include "core/json/Json.h"

#include <string_view>

namespace Tamsel {

inline constexpr std::string_view LayoutUnknownText = "Неизвестные настройки расположения";
inline constexpr std::string_view LayoutVersionText = "Неизвестная версия расположения";
inline constexpr std::string_view LayoutWidthText = "Неверный размер панели";
inline constexpr std::string_view LayoutOrderText = "Неверный порядок панелей";
inline constexpr std::string_view LayoutButtonText = "Неверная кнопка панели";

// The layout file's validator, run on every read and every save; the first failure ends it.
// InvalidDataError LayoutUnknownText for a key outside the fourteen; LayoutVersionText for a
// "version", "Schema" or "schema" that is neither null nor the whole number 1; LayoutWidthText for
// a width (or "sheetPreviewHeight") that is no finite double; LayoutOrderText for a "leftOrder" or
// "rightOrder" of more than 64 keys, a repeated key or one longer than 200 characters;
// LayoutButtonText for a toolbar entry with other members than "id" and "visible", a repeated id
// or one longer than 200 characters. A member of another kind fails with the reads' own codes:
// "INVALID_NUMBER", "INVALID_BOOLEAN", "INVALID_OBJECT", "INVALID_ARRAY", "INVALID_STRING", and
// "MISSING_STRING" for a toolbar entry without an id.
void ValidateLayout(const Orvane::Core::Json& layout);

// Sets validated content over `into`: the widths clamped to their ranges, the visibility wishes,
// the open flags of the sections it names, each order only when it holds exactly the keys in
// force (a section or block added or removed since is no failure), and the toolbar list as stored.
void ReadLayout(const Orvane::Core::Json& layout, EditorLayout& into);

// The document to store: `document`, the last one read or written, with "sheetPreviewHeight" dropped and every
// member the layout owns set; keys it already had keep their places, as do members of "sections"
// that no registered section has.
Orvane::Core::Json LayoutDocument(Orvane::Core::Json document, const EditorLayout& layout);

}
