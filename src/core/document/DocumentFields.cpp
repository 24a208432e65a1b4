// Label document variables: the record and its rules, the texts each kind produces, counter
// arithmetic, token filling, and resolving or fixing a document's variables.
#include "core/document/DocumentFields.h"

#include "core/document/DocumentValues.h"
#include "core/fields/FieldCalendar.h"
#include "core/fields/FieldCounter.h"
#include "core/fields/FieldKinds.h"
#include "core/fields/FieldTokens.h"
#include "core/fields/FieldValidation.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <utility>

namespace Orvane::Core {

namespace {

// Takes unvalidated input: a variable that is not an object, or whose "kind" is absent or not a
// string, simply does not match, so callers need no type check first.
bool KindIs(const Json& variable, std::string_view kind)
{
    const auto found = variable.is_object() ? variable.find("kind") : variable.end();
    return found != variable.end() && found->is_string() && found->get_ref<const std::string&>() == kind;
}

// The pointer leads into the document itself, so it holds only while the document's elements stay
// in place. A null means there is nothing to fill, which callers treat as a normal case, not a
// fault.
const Json* Elements(const Json& document)
{
    const auto found = document.is_object() ? document.find("elements") : document.end();
    return found != document.end() && found->is_array() ? &*found : nullptr;
}

// The element's fillable value when it is a string, nullptr otherwise.
const std::string* FillableText(const Json& element)
{
    const auto slot = DocumentFields::Slot(element);
    // A slot is given only for an object of a known kind, so past this point the element can be
    // searched by key.
    if (!slot) {
        return nullptr;
    }
    const auto found = element.find(std::string(*slot));
    return found != element.end() && found->is_string() ? &found->get_ref<const std::string&>() : nullptr;
}

// Stops at the first match. Elements without a string in their slot are skipped, so the predicate
// never sees a null.
template <class Predicate>
bool AnyFillable(const Json& document, Predicate predicate)
{
    const Json* elements = Elements(document);
    if (elements == nullptr) {
        return false;
    }
    return std::any_of(elements->begin(), elements->end(), [&](const Json& element) {
        const std::string* text = FillableText(element);
        return text != nullptr && predicate(*text);
    });
}

template <class Rewrite>
void RewriteFillable(Json& document, Rewrite rewrite)
{
    // This test must come before the mutable lookup below: on a non-const object, operator[] would
    // insert a null "elements" where the key is missing.
    if (Elements(document) == nullptr) {
        return;
    }
    for (Json& element : document["elements"]) {
        if (const std::string* text = FillableText(element)) {
            // The text points into the value being replaced. The right side is evaluated in full
            // first, so the rewrite has read the old text before it is overwritten. The slot can
            // be dereferenced because FillableText has already found one.
            element[std::string(*DocumentFields::Slot(element))] = rewrite(*text);
        }
    }
}

// Passes the same reference back so that callers can check and dereference in one expression. A
// null pointer is a caller's mistake, hence std::invalid_argument and not a document error.
const DocumentFields::DocumentPtr& Required(const DocumentFields::DocumentPtr& document)
{
    if (!document) {
        throw std::invalid_argument("DocumentFields needs a document");
    }
    return document;
}

std::string DateValue(const Json& variable, std::string_view kind, DocumentFields::Time time)
{
    const std::string format = ValueRules::S(variable, "format");
    const auto formats = DocumentFields::Formats(kind);
    // The format must equal one of the kind's own entries before it reaches the calendar code. A
    // kind unknown to the table has an empty list, so any format fails for it.
    if (std::find(formats.begin(), formats.end(), format) == formats.end()) {
        throw Tamsel::TamselError("INVALID_DOCUMENT", "variables.format");
    }
    // Only "bestBefore" shifts the time by its offset; the other kinds format the moment as given.
    return FieldCalendar::Format(kind == "bestBefore" ? DocumentFields::BestBefore(variable, time) : time, format);
}

}

// The references point into the document, so the result must not outlive it or be used after its
// variables are moved or erased. Entries that are not objects are left out, so positions here can
// differ from those in the array.
std::vector<std::reference_wrapper<const Json>> DocumentFields::List(const Json& document)
{
    std::vector<std::reference_wrapper<const Json>> variables;
    const auto found = document.is_object() ? document.find("variables") : document.end();
    if (found != document.end() && found->is_array()) {
        for (const Json& item : *found) {
            if (item.is_object()) {
                variables.emplace_back(item);
            }
        }
    }
    return variables;
}

// Looser than List: it asks only for a non-empty array. For "variables": [5] it returns true,
// while List returns nothing.
bool DocumentFields::Has(const Json& document)
{
    const auto found = document.is_object() ? document.find("variables") : document.end();
    return found != document.end() && found->is_array() && !found->empty();
}

bool DocumentFields::IsCounter(const Json& variable) { return KindIs(variable, "counter"); }

bool DocumentFields::IsColumn(const Json& variable) { return KindIs(variable, "column"); }

bool DocumentFields::IsHonestSign(const Json& variable) { return KindIs(variable, "honestSign"); }

bool DocumentFields::IsNumbered(const Json& variable) { return IsCounter(variable) || IsHonestSign(variable); }

std::span<const std::string_view> DocumentFields::Formats(std::string_view kind)
{
    const FieldKind* entry = FieldKinds::Find(kind);
    return entry != nullptr ? entry->formats : std::span<const std::string_view>();
}

// Each limit is about a hundred years: 1200 months, 100 years, or 100 × 365 = 36 500 days. Days
// are the fallback, so an unknown unit gets the day limit too, just as BestBefore counts it in
// days.
int DocumentFields::MaxOffsetIn(std::string_view unit)
{
    if (unit == "months") {
        return 1200;
    }
    return unit == "years" ? 100 : 36'500;
}

std::vector<std::string_view> DocumentFields::Keys(std::string_view kind)
{
    const FieldKind* entry = FieldKinds::Find(kind);
    if (entry == nullptr) {
        return {};
    }
    std::vector<std::string_view> keys(entry->keys.begin(), entry->keys.end());
    keys.insert(keys.end(), entry->flags.begin(), entry->flags.end());
    return keys;
}

// Searching, filling and resolving all go through this mapping. An element kind that gets no slot
// here is neither searched for tokens nor changed by a fill.
std::optional<std::string_view> DocumentFields::Slot(const Json& element)
{
    const auto found = element.is_object() ? element.find("kind") : element.end();
    if (found == element.end() || !found->is_string()) {
        return std::nullopt;
    }
    const auto& kind = found->get_ref<const std::string&>();
    if (kind == "text") {
        return "text";
    }
    const auto& barcodes = DocumentValues::BarcodeKinds;
    if (std::find(barcodes.begin(), barcodes.end(), kind) != barcodes.end()) {
        return "barcodeValue";
    }
    return std::nullopt;
}

std::string DocumentFields::Token(std::string_view name) { return FieldTokens::Token(name); }

bool DocumentFields::ValidName(std::string_view name) { return FieldValidation::ValidName(name); }

bool DocumentFields::ValidGtin(std::string_view text) { return FieldValidation::ValidGtin(text); }

std::string DocumentFields::Gtin(const Json& variable) { return ValueRules::S(variable, "gtin"); }

std::string DocumentFields::HonestSample(std::string_view gtin)
{
    // With a 14-digit GTIN this gives 2 + 14 + 2 + 13 + 1 + 6 = 38 characters. The separator must
    // stay a literal of its own: a hex escape takes in every hex digit that follows, so joined to
    // "930000" it would be read as one oversized escape.
    return "01" + std::string(gtin) + "21" + std::string(13, '0') + "\x1D" + "930000";
}

// A plain substring search for the whole token. It does not ask whether the document declares a
// variable of that name.
bool DocumentFields::Uses(const Json& document, std::string_view name)
{
    const std::string token = Token(name);
    return AnyFillable(document, [&](const std::string& text) { return text.find(token) != std::string::npos; });
}

// Only tokens of declared variables count, so text holding a token for an undeclared name does not
// make the element templated.
bool DocumentFields::Templated(const Json& document, const Json& element)
{
    const std::string* text = FillableText(element);
    if (text == nullptr) {
        return false;
    }
    const auto variables = List(document);
    return std::any_of(variables.begin(), variables.end(), [&](const Json& variable) {
        return text->find(Token(ValueRules::S(variable, "name"))) != std::string::npos;
    });
}

bool DocumentFields::Marked(const Json& document)
{
    return AnyFillable(document, [](const std::string& text) { return FieldTokens::HasMarker(text); });
}

std::int64_t DocumentFields::Start(const Json& variable) { return FieldCounter::Start(variable); }

std::int64_t DocumentFields::Step(const Json& variable) { return FieldCounter::Step(variable); }

std::string DocumentFields::CounterText(const Json& variable, std::int64_t value)
{
    return FieldCounter::Text(variable, value);
}

std::int64_t DocumentFields::After(const Json& variable, std::int64_t value, std::int64_t count)
{
    return FieldCounter::After(variable, value, count);
}

DocumentFields::Time DocumentFields::BestBefore(const Json& variable, Time time)
{
    const std::string unit = ValueRules::S(variable, "offsetUnit");
    // Checked before any arithmetic, so a damaged amount cannot overflow the conversion.
    const double amount = ValueRules::N(variable, "offsetAmount");
    // The upper limit depends on the unit, and the floor test turns away fractions such as 1.5. It
    // also catches NaN, which passes both range comparisons but is unequal to itself.
    if (amount < 0 || amount > MaxOffsetIn(unit) || std::floor(amount) != amount) {
        throw Tamsel::TamselError("INVALID_DOCUMENT", "variables.offsetAmount");
    }
    const int count = static_cast<int>(amount);
    if (unit == "months") {
        return FieldCalendar::AddMonths(time, std::chrono::months(count));
    }
    if (unit == "years") {
        // Years are counted as months so that both units share one calendar rule: 2 years add 24
        // months.
        return FieldCalendar::AddMonths(time, std::chrono::months(12 * count));
    }
    // Reached for days and any other unit. Adding whole days to a local time keeps the time of
    // day.
    return time + std::chrono::days(count);
}

std::string DocumentFields::Value(const Json& variable, Time time, std::optional<std::int64_t> counterValue)
{
    const std::string kind = ValueRules::S(variable, "kind");
    if (kind == "counter") {
        // The passed value matters only for this kind; without one the text shows the counter's
        // start.
        return CounterText(variable, counterValue ? *counterValue : Start(variable));
    }
    if (kind == "column") {
        return ValueRules::S(variable, "sample");
    }
    if (kind == "honestSign") {
        return HonestSample(Gtin(variable));
    }
    if (kind == "printDate" || kind == "printTime" || kind == "bestBefore") {
        return DateValue(variable, kind, time);
    }
    throw Tamsel::TamselError("INVALID_DOCUMENT", "variables.kind");
}

// The callback is asked only about counters and may be empty, in which case each counter falls
// back to its start value.
DocumentFields::ValueMap DocumentFields::Values(const Json& document, Time time, const CounterValue& counterValue)
{
    ValueMap values;
    for (const Json& variable : List(document)) {
        std::optional<std::int64_t> current;
        if (counterValue && IsCounter(variable)) {
            current = counterValue(variable);
        }
        // Tokens refer to variables by name, so two variables with one name would be ambiguous. A
        // map's emplace keeps the first entry and reports false, which becomes a failure here
        // instead of a silent choice.
        if (!values.emplace(ValueRules::S(variable, "name"), Value(variable, time, current)).second) {
            throw Tamsel::TamselError("INVALID_DOCUMENT", "variables.name");
        }
    }
    return values;
}

std::string DocumentFields::Fill(std::string_view text, const ValueMap& values)
{
    return FieldTokens::Fill(text, values);
}

void DocumentFields::FillAll(Json& document, const ValueMap& values)
{
    RewriteFillable(document, [&](const std::string& text) { return Fill(text, values); });
}

DocumentFields::DocumentPtr DocumentFields::Resolve(
    const DocumentPtr& document, Time time, const CounterValue& counterValue)
{
    const Json& source = *Required(document);
    // A label without elements has nothing to fill, so its variables are not even read.
    return Resolve(document, Has(source) && Elements(source) != nullptr ? Values(source, time, counterValue) : ValueMap {});
}

DocumentFields::DocumentPtr DocumentFields::Resolve(const DocumentPtr& document, const ValueMap& values)
{
    const Json& source = *Required(document);
    const bool variables = Has(source);
    const bool marked = Marked(source);
    const Json* elements = Elements(source);
    // Fixing the last variable removes "variables" but leaves the sealed texts, so a document
    // without variables can still need work if it is marked.
    if ((!variables && !marked) || elements == nullptr) {
        return document;
    }
    // The values that show otherwise than they are written, by position: a label without them is
    // handed back itself, and a copy is written only where they are.
    std::vector<std::pair<std::size_t, std::string>> shown;
    for (std::size_t i = 0; i < elements->size(); ++i) {
        const std::string* text = FillableText((*elements)[i]);
        if (text == nullptr) {
            continue;
        }
        // Tokens are filled while the markers are still in the text; the markers come off only
        // afterwards. Keep this order.
        std::string filled = variables ? Fill(*text, values) : *text;
        if (marked) {
            filled = FieldTokens::Unseal(filled);
        }
        if (filled != *text) {
            shown.emplace_back(i, std::move(filled));
        }
    }
    if (shown.empty()) {
        return document;
    }
    // The source is shared, so changes go to a copy, made at most once. Its elements keep their
    // order, so the recorded positions fit it, and each has a slot because FillableText found text
    // there.
    auto copy = std::make_shared<Json>(source);
    Json& copied = (*copy)["elements"];
    for (auto& [position, text] : shown) {
        Json& element = copied[position];
        element[std::string(*Slot(element))] = std::move(text);
    }
    return copy;
}

DocumentFields::DocumentPtr DocumentFields::ResolveForPrint(
    const DocumentPtr& document, Time time, const CounterValue& counterValue)
{
    // This must run before Resolve: once filled, a token is gone and a sample code looks like
    // ordinary text. A marking-code variable that no element uses does not stop printing, and one
    // already fixed is no longer in the list.
    for (const Json& variable : List(*Required(document))) {
        if (IsHonestSign(variable)) {
            const std::string name = ValueRules::S(variable, "name");
            if (Uses(*document, name)) {
                throw Tamsel::TamselError("HONEST_SIGN_UNFIXED",
                    "Для поля «" + name + "» не получен код маркировки; образец кода печатать нельзя");
            }
        }
    }
    return Resolve(document, time, counterValue);
}

// Gathers everything before any change is made, so a fixer that throws leaves the document as it
// was. Texts are keyed by name because tokens use names; ids select which variables to remove.
DocumentFields::FixedFields DocumentFields::Fixed(const Json& source, const Fixer& fixer)
{
    FixedFields fixed;
    for (const Json& variable : List(source)) {
        // This tests whether a text was given, not whether it is empty: an empty string still
        // fixes the variable, while no value leaves it in place.
        if (auto text = fixer(variable)) {
            fixed.texts.insert_or_assign(ValueRules::S(variable, "name"), FieldTokens::Seal(*text));
            fixed.ids.insert(ValueRules::S(variable, "id"));
        }
    }
    return fixed;
}

void DocumentFields::ApplyFixed(Json& document, const FixedFields& fixed)
{
    FillAll(document, fixed.texts);
    // Call this only with a non-empty set of fixes. That proves "variables" is an array, since
    // List found entries in it; otherwise this lookup could insert a null key.
    Json& variables = document["variables"];
    Json kept = Json::array();
    for (Json& variable : variables) {
        // Entries that are not objects have no id to match and are kept: with "a" fixed, [a, b, 5]
        // becomes [b, 5].
        const bool remove = variable.is_object() && fixed.ids.contains(ValueRules::S(variable, "id"));
        if (!remove) {
            kept.push_back(std::move(variable));
        }
    }
    if (kept.empty()) {
        // The erase ends the life of what the reference above points to, so it must not be touched
        // after this.
        document.erase("variables");
    } else {
        variables = std::move(kept);
    }
}

// Returns the same pointer when the fixer gives no text, and otherwise a changed copy. Variables
// the fixer declines stay in the document, so fixes for different kinds can be applied one after
// another.
DocumentFields::DocumentPtr DocumentFields::Fix(const DocumentPtr& document, const Fixer& fixer)
{
    const Json& source = *Required(document);
    const FixedFields fixed = Fixed(source, fixer);
    if (fixed.texts.empty()) {
        return document;
    }
    auto copy = std::make_shared<Json>(source);
    ApplyFixed(*copy, fixed);
    return copy;
}

DocumentFields::Fixer DocumentFields::ColumnFixer(std::span<const std::string> headers, std::span<const std::string> row)
{
    // The spans are captured, not the strings, so the headers and the row must outlive the fixer.
    return [headers, row](const Json& variable) -> std::optional<std::string> {
        if (!IsColumn(variable)) {
            return std::nullopt;
        }
        const std::string column = ValueRules::S(variable, "column");
        const auto header = std::find(headers.begin(), headers.end(), column);
        if (header == headers.end()) {
            throw Tamsel::InvalidDataError("В таблице нет столбца «" + column + "» для поля «" +
                ValueRules::S(variable, "name") + "»");
        }
        const auto index = static_cast<std::size_t>(header - headers.begin());
        // A missing header is an error, but a short row is not: with headers A, B, C and a row of
        // two cells, column C has index 2 and gives empty text. If a header repeats, the first one
        // counts.
        return index < row.size() ? row[index] : std::string();
    };
}

DocumentFields::DocumentPtr DocumentFields::FixColumns(
    const DocumentPtr& document, std::span<const std::string> headers, std::span<const std::string> row)
{
    return Fix(document, ColumnFixer(headers, row));
}

void DocumentFields::FixColumnsIn(Json& document, std::span<const std::string> headers, std::span<const std::string> row)
{
    // A missing column throws here, before the caller's document has been touched.
    const FixedFields fixed = Fixed(document, ColumnFixer(headers, row));
    if (!fixed.texts.empty()) {
        ApplyFixed(document, fixed);
    }
}

DocumentFields::DocumentPtr DocumentFields::FixDates(const DocumentPtr& document, Time time)
{
    // All date and time variables are fixed from the one moment passed in, so the texts on a label
    // agree with each other.
    return Fix(document, [&](const Json& variable) -> std::optional<std::string> {
        if (KindIs(variable, "printDate") || KindIs(variable, "printTime") || KindIs(variable, "bestBefore")) {
            return Value(variable, time);
        }
        return std::nullopt;
    });
}

DocumentFields::DocumentPtr DocumentFields::FixCounters(const DocumentPtr& document, const CounterValues& values)
{
    return Fix(document, [&](const Json& variable) -> std::optional<std::string> {
        if (!IsCounter(variable)) {
            return std::nullopt;
        }
        const auto found = values.find(ValueRules::S(variable, "id"));
        // A counter without an entry takes its start value, so no counter is left as a variable.
        return CounterText(variable, found != values.end() ? found->second : Start(variable));
    });
}

DocumentFields::DocumentPtr DocumentFields::FixHonest(const DocumentPtr& document, const MarkingCodes& codes)
{
    return Fix(document, [&](const Json& variable) -> std::optional<std::string> {
        if (!IsHonestSign(variable)) {
            return std::nullopt;
        }
        const auto found = codes.find(ValueRules::S(variable, "id"));
        // Unlike counters, a variable without a code has no fallback and stays unfixed;
        // ResolveForPrint then refuses it if an element uses it.
        return found != codes.end() ? std::optional(found->second) : std::nullopt;
    });
}

void DocumentFields::PreserveMarkPlacement(const Json& earlier, Json& changed)
{
    // Past this check "variables" is known to be an array, so the mutable lookup below cannot add
    // the key.
    if (!Has(changed)) {
        return;
    }
    const auto earlierVariables = List(earlier);
    for (Json& variable : changed["variables"]) {
        if (!IsHonestSign(variable) || Uses(changed, ValueRules::S(variable, "name"))) {
            continue;
        }
        const std::string id = ValueRules::S(variable, "id");
        // Matched by id, because the name may have changed between the two documents.
        const auto before = std::find_if(earlierVariables.begin(), earlierVariables.end(), [&](const Json& candidate) {
            const auto candidateId = candidate.find("id");
            return candidateId != candidate.end() && candidateId->is_string() && *candidateId == id;
        });
        if (before == earlierVariables.end()) {
            continue;
        }
        const Json& previous = *before;
        const auto mark = previous.find("requiredMatrix");
        const bool marked = mark != previous.end() && mark->is_boolean() && mark->get<bool>();
        // The earlier document is searched for the earlier name, since its elements hold that
        // token. Taking over the earlier flag keeps the requirement through further edits, when
        // the earlier document no longer uses the variable either.
        if (marked || Uses(earlier, ValueRules::S(previous, "name"))) {
            variable["requiredMatrix"] = true;
        }
    }
}

void DocumentFields::Validate(const Json& document) { FieldValidation::Validate(document); }

}
