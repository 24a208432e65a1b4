// The contracts of the element families and the checks of single appearance values.
#include "appearance/elements/UiContracts.h"

#include "core/services/TamselError.h"
#include "core/text/CultureNumbers.h"
#include "core/text/Utf16.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace Tamsel {
namespace {

using States = std::vector<std::string>;

// Builds, from a family name and three switches, the list of parts that can be styled with their
// properties and states, and checks single values against the limits of their property. The state
// sets below are shared: BaseStates picks one for a family, and For combines it with the parts
// that Part assembles. Supports looks a combination up in the parts a descriptor carries, while
// LegacyInert accepts certain combinations by rules of its own. Validate works apart from the
// contracts: it takes the part, the property and the value, and never learns the state.
const States N = {"normal"};
const States B = {"normal", "hover", "pressed", "disabled"};
const States R = {"normal", "hover", "pressed", "selected", "disabled", "inactive"};
const States F = {"normal", "disabled", "focus"};
const States D = {"normal", "hover", "focus"};
const States T = {"normal", "hover", "pressed", "selected", "selectedHover", "disabled", "inactive"};
const States ServiceStates = {"normal", "inactive"};

const std::vector<std::string> FontProperties = {"family", "size", "weight", "italic"};

bool OneOf(const std::string& value, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), value) != names.end();
}

// The result refers to one of the constants above, so it outlives the call. A family not named
// here, such as "panel" or "caption", gets the normal state alone.
const States& BaseStates(const std::string& family)
{
    if (OneOf(family, {"icon", "button", "stepper"})) {
        return B;
    }
    if (family == "field") {
        return F;
    }
    // A caption inside a row takes the same six states as the row, so its text can follow the row
    // when that is selected or inactive.
    if (OneOf(family, {"toggle", "row", "tab", "rowCaption"})) {
        return R;
    }
    if (family == "disclosure") {
        return D;
    }
    // Kept apart from "toggle" because this set also has "selectedHover"; a plain toggle has no
    // separate look for hovering while selected.
    if (family == "iconToggle") {
        return T;
    }
    return N;
}

std::vector<PartContract> ServiceContract()
{
    struct ServicePart {
        const char* id;
        const char* name;
        std::vector<std::string> properties;
    };
    const std::vector<std::string> colorVisible = {"color", "visible"};
    // "handle.stroke" has an empty property list, so it appears in the contract but Supports
    // refuses every property of it. LegacyInert still lets its "color" and "visible" through. The
    // two rotation parts take a colour but no visibility, which LegacyInert covers in the same
    // way.
    const std::vector<ServicePart> parts = {
        {"outline", "Рамка выделения", colorVisible},
        {"groupOutline", "Общая рамка", colorVisible},
        {"handle.fill", "Заливка маркеров", colorVisible},
        {"handle.stroke", "Контур маркеров", {}},
        {"rotation.pivot", "Центр поворота", {"color"}},
        {"rotation.guide", "Линия поворота", {"color"}},
        {"marquee.fill", "Заливка области выбора", colorVisible},
        {"marquee.stroke", "Рамка области выбора", colorVisible},
        {"locked", "Заблокированный объект", colorVisible},
        {"guide", "Направляющие", colorVisible},
        {"smart", "Умные направляющие", colorVisible},
        {"grid", "Сетка", colorVisible},
        {"ruler.backing", "Фон линеек", colorVisible},
        {"ruler.text", "Подписи линеек", colorVisible},
        {"ruler.ticks", "Деления линеек", colorVisible},
        {"ruler.edge", "Граница линеек", colorVisible},
        {"ruler.markers", "Маркеры границ выделения", colorVisible},
    };
    std::vector<PartContract> contract;
    for (const ServicePart& part : parts) {
        contract.push_back(UiContracts::Part(part.id, part.name, ServiceStates, part.properties));
    }
    // Unlike the parts above, the font has only the normal state, so it cannot differ while the
    // service elements are inactive.
    contract.push_back(UiContracts::Part("font", "Подписи линеек", N, FontProperties));
    return contract;
}

std::vector<PartContract> SheetGridContract()
{
    std::vector<PartContract> contract;
    // The id also serves as the name here, and each part takes a colour but no "visible" property.
    for (const char* id : {"grid", "blocked", "selected", "focus", "badgeAuto", "badgeManual", "badgeText"}) {
        contract.push_back(UiContracts::Part(id, id, ServiceStates, {"color"}));
    }
    return contract;
}

// Puts the limits Validate checked against into the message, so the two cannot drift apart. The
// ending about the step of 1 DIP is added for the layout part alone.
[[noreturn]] void RangeFailure(double minimum, double maximum, bool layout)
{
    using Orvane::Core::CultureNumbers::Shortest;
    throw InvalidDataError(
        "Допустимо " + Shortest(minimum) + "–" + Shortest(maximum) + (layout ? ", шаг 1 DIP." : "."));
}

// Counts how many of the four kinds of value are set. Validate needs the count to be exactly 1, so
// both an empty value and one with a colour and a number are refused.
int SetMembers(const PaintValue& value)
{
    return int(value.Rgba().has_value()) + int(value.Number().has_value()) + int(value.Text().has_value())
        + int(value.Flag().has_value());
}

bool AcceptableFamilyName(const std::string& text)
{
    // The limit is counted in UTF-16 units: 128 are accepted, and a character outside the basic
    // plane uses two of them. Empty text passes this function.
    if (Orvane::Core::Utf16::Length(text) > 128) {
        return false;
    }
    for (const char32_t c : Orvane::Core::Utf16::CodePoints(text)) {
        // Control characters: C0, DEL and C1.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == U'/' || c == U'\\') {
            return false;
        }
    }
    return true;
}

}

// The order of the tests below is the order of the parts. A "row" with an icon gives backing,
// text, font, textBacking, icon, border and focus; a "caption" with the default switches gives
// just text and font.
std::vector<PartContract> UiContracts::For(const std::string& family, bool icon, bool borderless, bool layout)
{
    if (family == "sheetGrid") {
        return SheetGridContract();
    }
    if (family == "service") {
        return ServiceContract();
    }
    if (family == "separator") {
        return {Part("backing", "Структурная линия", N, {"color"})};
    }
    const States& base = BaseStates(family);
    const bool caption = OneOf(family, {"caption", "rowCaption"});
    std::vector<PartContract> contract;
    if (!caption) {
        contract.push_back(Part("backing", "Фон", base, {"color", "visible"}));
    }
    if (OneOf(family, {"row", "tab", "field", "button", "toggle", "caption", "disclosure", "rowCaption"})) {
        contract.push_back(Part("text", "Текст", family == "caption" ? N : base, {"color"}));
        // The font is offered in the normal state whatever the family's own states are, so a
        // family with hover can change its text colour there but not its typeface or size.
        contract.push_back(Part("font", "Шрифт", N, FontProperties));
    }
    if (OneOf(family, {"button", "row", "tab", "toggle", "disclosure"})) {
        contract.push_back(Part("textBacking", "Подложка текста", base, {"visible"}));
    }
    // The switch and the family test share one condition, so an "icon" family called with the
    // switch on still gets a single icon part.
    if (icon || OneOf(family, {"icon", "iconToggle", "stepper"})) {
        contract.push_back(Part("icon", "Значок", base, {"color"}));
    }
    if (!borderless && !caption) {
        contract.push_back(Part("border", "Граница", base, {"color", "visible"}));
    }
    // The focus part exists in the state "focus" only and does not take the family's base states,
    // so asking Supports for its colour in "normal" gives false. Panels and captions have no such
    // part.
    if (OneOf(family, {"row", "tab", "icon", "field", "button", "toggle", "stepper", "disclosure", "iconToggle"})) {
        contract.push_back(Part("focus", "Фокус", {"focus"}, {"color"}));
    }
    if (layout) {
        contract.push_back(
            Part("layout", "Отступы", N, {"gap", "paddingLeft", "paddingRight", "paddingTop", "paddingBottom"}));
    }
    return contract;
}

PartContract UiContracts::Part(
    std::string id, std::string name, const std::vector<std::string>& states, const std::vector<std::string>& properties)
{
    PartContract part {std::move(id), std::move(name), {}};
    // Each property gets its own copy of the state list, and properties keep the order given. An
    // empty property list leaves a part with an id and a name only.
    for (const std::string& property : properties) {
        part.Properties.emplace_back(property, states);
    }
    return part;
}

bool UiContracts::CompatibleFamily(const std::string& first, const std::string& second)
{
    return first == second || (OneOf(first, {"caption", "rowCaption"}) && OneOf(second, {"caption", "rowCaption"}));
}

// An absent part or an absent property becomes a null pointer on the way and ends as false, not as
// an error. For a row's text colour "hover" is true and "focus" is false.
bool UiContracts::Supports(
    const UiDescriptor& descriptor, const std::string& part, const std::string& property, const std::string& state)
{
    const PartContract* contract = descriptor.Part(part);
    const std::vector<std::string>* states = contract ? contract->StatesOf(property) : nullptr;
    return states && std::find(states->begin(), states->end(), state) != states->end();
}

bool UiContracts::LegacyInert(
    const UiDescriptor& descriptor, const std::string& part, const std::string& property, const std::string& state)
{
    const bool serviceState = OneOf(state, {"normal", "inactive"});
    // The service family is decided entirely in this block. A combination that matches neither
    // rule gives false and never reaches the toggle rule below.
    if (descriptor.Family == "service") {
        if (part == "handle.stroke" && OneOf(property, {"color", "visible"}) && serviceState) {
            return true;
        }
        return OneOf(part, {"rotation.pivot", "rotation.guide"}) && property == "visible" && serviceState;
    }
    // The id must match at both ends. "data.table.items.checked" also qualifies, because prefix
    // and suffix may share the middle dot.
    if (descriptor.Family != "toggle" || !descriptor.Id.ends_with(".checked")
        || !(descriptor.Id.starts_with("data.table.items.") || descriptor.Id.starts_with("imported-data.items."))
        || !OneOf(part, {"font", "text"})) {
        return false;
    }
    // Only the copy gets the parts of a plain toggle; the caller's descriptor stays as it is. The
    // text colour is then accepted in all six toggle states, the font properties in "normal" only.
    UiDescriptor plain = descriptor;
    plain.Parts = For("toggle");
    return Supports(plain, part, property, state);
}

void UiContracts::Validate(const std::string& part, const std::string& property, const PaintValue& value)
{
    // Checked first, so the branches below need only ask for the one kind they expect: if it is
    // absent, the value is of another kind.
    if (SetMembers(value) != 1) {
        throw InvalidDataError("Некорректное значение оформления.");
    }
    if (property == "color") {
        const auto& rgba = value.Rgba();
        // Exactly four channels are needed and both ends count as valid: 0, 0.5, 1, 1 passes,
        // while a channel of 1.01 or NaN is refused.
        if (!rgba || rgba->size() != 4
            || !std::all_of(rgba->begin(), rgba->end(), [](double c) { return std::isfinite(c) && c >= 0 && c <= 1; })) {
            throw InvalidDataError("Каналы RGBA: 0–1.");
        }
        return;
    }
    if (property == "visible" || property == "italic") {
        if (!value.Flag()) {
            throw InvalidDataError("Ожидается переключатель.");
        }
        return;
    }
    if (property == "family") {
        if (!value.Text() || !AcceptableFamilyName(*value.Text())) {
            throw InvalidDataError("Выберите установленный шрифт.");
        }
        return;
    }
    const bool layout = part == "layout";
    // Whatever was not handled above is taken as a number. Size runs from 1 to 200, weight from
    // 100 to 900, and any other property from 0 to 64, which covers the gap and paddings.
    const double minimum = property == "size" ? 1 : property == "weight" ? 100 : 0;
    const double maximum = property == "size" ? 200 : property == "weight" ? 900 : 64;
    const bool whole = property == "weight" || layout;
    const std::optional<double>& number = value.Number();
    // The test for a missing number must come first, as the others read it. A size of 12.5 passes,
    // but a weight of 450.5 or a layout gap of 8.5 fails because those must be whole.
    if (!number || !std::isfinite(*number) || *number < minimum || *number > maximum
        || (whole && std::floor(*number) != *number)) {
        RangeFailure(minimum, maximum, layout);
    }
}

const std::vector<std::string>& UiContracts::Families()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<std::string> families = {"panel", "button", "caption", "row", "tab", "field", "icon",
        "stepper", "disclosure", "separator", "toggle", "iconToggle", "rowCaption", "service", "sheetGrid"};
    return families;
}

}
