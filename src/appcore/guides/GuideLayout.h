// Layouts of guides: the layout form's settings with their defaults, the guides a layout makes on a
// label, adding guides to a document's under its cap of 1000, and reading the form's texts.
#pragma once

#include "core/json/Json.h"

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Tamsel {

// A field of the layout form that does not read: its settings key and the message for under it.
struct GuideFormError {
    std::string Field;
    std::string Message;

    friend bool operator==(const GuideFormError&, const GuideFormError&) = default;
};

class GuideLayout {
public:
    GuideLayout() = delete;

    // The document's validation accepts no more.
    static constexpr std::size_t MaximumGuides = 1000;
    static constexpr const char* FullText
        = "В документе уже 1 000 направляющих. Удалите ненужную направляющую, чтобы добавить новую.";
    static constexpr const char* CountError = "Количество: целое число от 1 до 1000.";
    static constexpr const char* SizeError = "Размер: от 0 до 1000 мм.";

    // {"r": 0.18, "g": 0.48, "b": 0.95, "a": 1}, an opaque #2E7AF2.
    static Orvane::Core::Json DefaultColor();
    // A new settings object with every key at its default: the three sections, "replace", the counts
    // and sizes (in mm) and "guideColor".
    static Orvane::Core::Json Defaults();

    // The form's number fields in the order they are read.
    static std::span<const std::string_view> FieldKeys();
    // "columns" and "rows": whole numbers, never converted between units.
    static bool IsCount(std::string_view key);

    // The new guides of the layout on the label ("widthMM", "heightMM"): the margin guides, then the
    // column edges, then the row edges, each {"id", "orientation", "positionMM"} with a new id, none
    // on the line of one made before it and none at a position that is not finite. A key the
    // settings lack takes its default; a value of the wrong kind fails with TamselError.
    static Orvane::Core::Json Build(const Orvane::Core::Json& label, const Orvane::Core::Json& settings);

    // The same orientation, and positions less than 0.0001 mm apart.
    static bool SameLine(const Orvane::Core::Json& a, const Orvane::Core::Json& b);

    // The document's guides (none for null, none at all with `replace`) followed by each built guide
    // that is not on the line of one already in the list. More than MaximumGuides fails with
    // InvalidDataError (FullText) and the caller changes nothing.
    static Orvane::Core::Json Merge(
        const Orvane::Core::Json& existingGuides, const Orvane::Core::Json& built, bool replace);
    // The document's guides (none for null) with the guide at the end; refused as Merge when the
    // document already holds MaximumGuides.
    static Orvane::Core::Json Append(const Orvane::Core::Json& existingGuides, Orvane::Core::Json guide);

    // A number typed into a form (Orvane::Core::TypedNumbers::Read): either decimal mark, white
    // space around it, a sign and an exponent; none for anything else.
    static std::optional<double> TypedNumber(std::string_view text);

    // Reads the texts of the form's fields (keyed as FieldKeys; sizes in the units) into the settings
    // in mm, counts unchanged, and checks that columns and rows of an explicit size fit the label.
    // The first field that fails gives its error and leaves the fields after it unread.
    static std::optional<GuideFormError> Read(const std::map<std::string, std::string>& texts, std::string_view units,
        const Orvane::Core::Json& label, Orvane::Core::Json& settings);
};

}
