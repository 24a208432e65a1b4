// Where a field's token goes when the field is dropped on a label text: the rule shared by table
// columns and variables, and the refusal when the text already shows several fields.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace Tamsel {

struct TextDrop {
    std::string Text;
    // More than one of the given tokens is in the text; the text is unchanged and the drop refused.
    bool Several = false;
};

// With one of the given tokens present, every occurrence of it becomes `token`. With none, a text
// with a colon keeps its caption: the line of the first colon has what follows the colon's spaces
// and tabs replaced by the token (a space put after a bare colon), the other lines stay. A text
// without a colon becomes the token alone. Comparison is exact.
TextDrop TextAfterDrop(std::string_view text, std::span<const std::string> tokens, std::string_view token);

// "В «…» несколько полей. Двойной щелчок по тексту — вставьте поле в нужное место."
std::string SeveralFieldsInText(std::string_view objectName);

}
