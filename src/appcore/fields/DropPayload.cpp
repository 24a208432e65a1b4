// What a field row, a variable row or a bind-menu item places on the label.
#include "appcore/fields/DropPayload.h"

namespace Tamsel {
namespace {

constexpr std::string_view MarkingCodesPrefix = "\x01honest:";
constexpr std::string_view VariablePrefix = "\x01var:";

}

DropPayload DropPayload::Read(std::string_view payload)
{
    if (payload.starts_with(MarkingCodesPrefix)) {
        return {Kinds::MarkingCodes, std::string(payload.substr(MarkingCodesPrefix.size()))};
    }
    if (payload.starts_with(VariablePrefix)) {
        return {Kinds::Variable, std::string(payload.substr(VariablePrefix.size()))};
    }
    return {Kinds::Column, std::string(payload)};
}

}
