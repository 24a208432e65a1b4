// Label document variables: the record and its rules, the texts each kind produces, counter
// arithmetic, token filling, and resolving or fixing a document's variables.
#pragma once

#include "core/json/JsonFwd.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Core {

class DocumentFields {
public:
    // Local wall-clock time at the place of printing. Always passed in: nothing here reads a clock.
    using Time = std::chrono::local_seconds;
    // Variable name → text, names compared exactly.
    using ValueMap = std::map<std::string, std::string, std::less<>>;
    // Variable id → counter value, and variable id → marking code.
    using CounterValues = std::map<std::string, std::int64_t, std::less<>>;
    using MarkingCodes = std::map<std::string, std::string, std::less<>>;
    // The current value of a counter variable.
    using CounterValue = std::function<std::int64_t(const Json& counterVariable)>;
    // The text to fix a variable to, or none to leave it a variable.
    using Fixer = std::function<std::optional<std::string>(const Json& variable)>;
    // Documents are shared and never changed once built, so that "nothing to do" can hand back
    // the very same document and callers can tell by identity.
    using DocumentPtr = std::shared_ptr<const Json>;

    // Queries.
    static std::vector<std::reference_wrapper<const Json>> List(const Json& document);
    static bool Has(const Json& document);
    static bool IsCounter(const Json& variable);
    static bool IsColumn(const Json& variable);
    static bool IsHonestSign(const Json& variable);
    static bool IsNumbered(const Json& variable);
    static std::span<const std::string_view> Formats(std::string_view kind);
    static int MaxOffsetIn(std::string_view unit);
    // The kind's keys: "id", "name", "kind" first; for "honestSign" the optional flags
    // "remark" and "requiredMatrix" last. Empty for an unknown kind.
    static std::vector<std::string_view> Keys(std::string_view kind);
    // "text" for a text element, "barcodeValue" for a barcode element, none otherwise.
    static std::optional<std::string_view> Slot(const Json& element);
    static std::string Token(std::string_view name);
    static bool ValidName(std::string_view name);
    static bool ValidGtin(std::string_view text);
    static std::string Gtin(const Json& variable);
    // A well-formed but invented marking code for previews: never print it.
    static std::string HonestSample(std::string_view gtin);
    static bool Uses(const Json& document, std::string_view name);
    static bool Templated(const Json& document, const Json& element);
    // True when some fillable value holds a fixed-value marker.
    static bool Marked(const Json& document);

    // Values.
    static std::int64_t Start(const Json& variable);
    static std::int64_t Step(const Json& variable);
    static std::string CounterText(const Json& variable, std::int64_t value);
    // value + count × step; fails with std::overflow_error, or with an invalid-data failure
    // when the last of the count labels would carry a number above 999 999 999 999.
    static std::int64_t After(const Json& variable, std::int64_t value, std::int64_t count);
    static Time BestBefore(const Json& variable, Time time);
    // The text of the variable. A marking code gives HonestSample: a preview value only.
    static std::string Value(const Json& variable, Time time, std::optional<std::int64_t> counterValue = std::nullopt);
    static ValueMap Values(const Json& document, Time time, const CounterValue& counterValue = {});

    // Filling and fixing.
    static std::string Fill(std::string_view text, const ValueMap& values);
    static void FillAll(Json& document, const ValueMap& values);
    // The document for display: every token filled, marking codes with their samples. The very same
    // document when no value shows otherwise than it is written.
    static DocumentPtr Resolve(const DocumentPtr& document, Time time, const CounterValue& counterValue = {});
    // As Resolve, with the variables' values already read (Values of the document): the same
    // document and values always give an equal document.
    static DocumentPtr Resolve(const DocumentPtr& document, const ValueMap& values);
    // The document for printing: as Resolve, but an element that still uses a marking-code
    // variable fails with HONEST_SIGN_UNFIXED, so no sample code reaches a printed label; fix
    // the codes first (FixHonest).
    static DocumentPtr ResolveForPrint(const DocumentPtr& document, Time time, const CounterValue& counterValue = {});
    static DocumentPtr Fix(const DocumentPtr& document, const Fixer& fixer);
    static DocumentPtr FixColumns(
        const DocumentPtr& document, std::span<const std::string> headers, std::span<const std::string> row);
    // FixColumns on a document of the caller's own, changed in place: a caller that copies the
    // document anyway (a batch, once per row) copies it once.
    static void FixColumnsIn(Json& document, std::span<const std::string> headers, std::span<const std::string> row);
    static DocumentPtr FixDates(const DocumentPtr& document, Time time);
    static DocumentPtr FixCounters(const DocumentPtr& document, const CounterValues& values);
    static DocumentPtr FixHonest(const DocumentPtr& document, const MarkingCodes& codes);
    // Marks a marking-code variable whose last user was edited away as one that must be placed
    // in a matrix barcode ("requiredMatrix"), when the earlier document used it or so marked it.
    static void PreserveMarkPlacement(const Json& earlier, Json& changed);

    // The value rules of "variables"; throws the first fault as a TamselError.
    static void Validate(const Json& document);

private:
    // The sealed texts a fixer gives, by variable name, and the ids of the variables that got one.
    struct FixedFields {
        ValueMap texts;
        std::set<std::string, std::less<>> ids;
    };
    static FixedFields Fixed(const Json& source, const Fixer& fixer);
    // Fills the fixed variables' tokens and removes the variables ("variables" too when it empties).
    static void ApplyFixed(Json& document, const FixedFields& fixed);
    static Fixer ColumnFixer(std::span<const std::string> headers, std::span<const std::string> row);
};

}
