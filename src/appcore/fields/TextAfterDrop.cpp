// Where a field's token goes when the field is dropped on a label text.
#include "appcore/fields/TextAfterDrop.h"

#include "appcore/fields/TokenText.h"

#include <algorithm>

namespace Tamsel {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Colons, blanks and line ends are ASCII, so byte offsets never split a UTF-8 sequence.
std::string AfterCaption(std::string_view text, std::string_view token)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return std::string(token);
    }
    const std::size_t lineEnd = std::min(text.find_first_of("\r\n", colon + 1), text.size());
    std::size_t kept = colon + 1;
    while (kept < lineEnd && IsBlank(text[kept])) {
        ++kept;
    }
    std::string result(text.substr(0, kept));
    if (kept == colon + 1) {
        result += ' ';
    }
    return result.append(token).append(text.substr(lineEnd));
}

}

TextDrop TextAfterDrop(std::string_view text, std::span<const std::string> tokens, std::string_view token)
{
    const std::vector<std::string> present = PresentTokens(text, tokens);
    if (present.size() > 1) {
        return {std::string(text), true};
    }
    if (present.size() == 1) {
        return {ReplacedEverywhere(text, present.front(), token), false};
    }
    return {AfterCaption(text, token), false};
}

std::string SeveralFieldsInText(std::string_view objectName)
{
    return "В «" + std::string(objectName) + "» несколько полей. Двойной щелчок по тексту — вставьте поле в нужное место.";
}

}
