// The user's saved colours ("Мои цвета"): at most twenty, oldest first, kept in my-colors.json of
// the profile folder.
#pragma once

#include "core/json/Json.h"
#include "documents/values/PrivateValueFile.h"
#include "toolkit/colours/ColorFractions.h"
#include "toolkit/context/UiEvent.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

// UI thread only; writes synchronously under the value file's lock. Every change goes through
// Save, so the file and Colors agree after each successful one.
class MyColorStore {
public:
    static constexpr std::int32_t ByteLimit = 8192;
    static constexpr std::size_t MaximumColors = 20;
    // Half of one 8-bit step: colours closer than this in every channel show the same.
    static constexpr double SameTolerance = 1.0 / 510;
    static constexpr const char* LoadProblemText = "«Мои цвета» не прочитаны. Файл оставлен как есть.";

    // Reads the file; one that cannot be read leaves the list empty with LoadProblem and refuses
    // every save, so it is never written over.
    explicit MyColorStore(const std::string& path);
    MyColorStore(const MyColorStore&) = delete;
    MyColorStore& operator=(const MyColorStore&) = delete;

    // "runtime/profile/my-colors.json" in the private root.
    static std::string DefaultPath();

    const std::vector<ColorFractions>& Colors() const noexcept { return colors_; }
    // None when the file was read or is absent.
    const std::optional<std::string>& LoadProblem() const noexcept { return loadProblem_; }
    UiEvent<> Changed;

    bool Contains(const ColorFractions& color) const;
    // Channel by channel up to the shorter of the two, each pair closer than SameTolerance.
    static bool Same(const ColorFractions& a, const ColorFractions& b);

    // Nothing when the colour is already saved or the list is full; else saves it at the end.
    void Add(const ColorFractions& color);
    // Saves the list without every colour Same as this one.
    void Remove(const ColorFractions& color);
    // Writes the list (each number to four decimals); only then takes it and raises Changed. The
    // value file's failures pass through.
    void Save(const std::vector<ColorFractions>& colors);

    // InvalidDataError unless the root is exactly {"version": 1, "colors": [at most 20 colours]}.
    static void Validate(const Orvane::Core::Json& root);
    // Four numbers, each finite and within 0..1, else InvalidDataError.
    static ColorFractions Decode(const Orvane::Core::Json& node);

private:
    PrivateValueFile file_;
    std::vector<ColorFractions> colors_;
    std::optional<std::string> loadProblem_;
};

}
