// A label that states marking codes literally, turned into a label whose codes are variables, so
// that they are reserved and settled like the codes the store hands out.
#pragma once

#include "appcore/numbering/LabelMarks.h"
#include "core/document/DocumentFields.h"

#include <map>
#include <string>
#include <string_view>

namespace Tamsel {

struct LiteralTemplate {
    static constexpr std::string_view WrongMatrixKind = "Неверный тип матрицы этикетки";

    Orvane::Core::DocumentFields::DocumentPtr Document;
    // Variable id -> the code the label states.
    std::map<std::string, std::string, std::less<>> Fixed;

    // The document itself when it shows no marking code. Otherwise a copy with one marking-code
    // variable per distinct code text ("КМ " + its id), each matrix showing the code bound to that
    // variable's token; pictures keep their content. A matrix of the wrong kind for its code fails
    // with WrongMatrixKind.
    static LiteralTemplate Of(const Orvane::Core::DocumentFields::DocumentPtr& document, const LabelMarks& marks);
    // The id of a code that stands in a picture: a GUID from the first 16 bytes of SHA-256 over
    // the id of what shows it, "/" and the code's key.
    static std::string PictureCodeId(std::string_view shownById, std::string_view key);
};

}
