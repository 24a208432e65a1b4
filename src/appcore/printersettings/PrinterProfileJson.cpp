// One label-printer profile as its object in the printer settings file: 15 members, enumerations by name.
#include "appcore/printersettings/PrinterSettingsStore.h"

#include "core/json/Json.h"
#include "core/services/TamselError.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

namespace Tamsel {

using Orvane::Core::Json;
using Orvane::Print::MediaSensing;
using Orvane::Print::PrinterLanguage;
using Orvane::Print::ZiverPrinterProfile;

namespace {

// Must equal the number of members Write emits and Read asks for. A new member means changing all
// three together, and files written with the old count are then refused as "fields".
constexpr std::size_t MemberCount = 15;

// One table per enumeration serves both directions: NameOf looks up the name for writing, Named
// the value for reading. A new enumerator needs its entry here before a profile using it can be
// saved.
template <typename Enum>
struct EnumName {
    Enum value;
    std::string_view name;
};

constexpr std::array<EnumName<PrinterLanguage>, 2> LanguageNames = {{
    {PrinterLanguage::Tspl, "Tspl"},
    {PrinterLanguage::Zpl, "Zpl"},
}};

constexpr std::array<EnumName<MediaSensing>, 4> MediaNames = {{
    {MediaSensing::Gap, "Gap"},
    {MediaSensing::BlackMark, "BlackMark"},
    {MediaSensing::Continuous, "Continuous"},
    {MediaSensing::PrinterSetting, "PrinterSetting"},
}};

// The detail is usually the key of the offending member. Being noreturn, it may end a function
// that returns a value, as in Whole and Named.
[[noreturn]] void RefuseProfile(const std::string& detail)
{
    throw TamselError("PRINTER_SETTINGS", detail);
}

template <typename Enum, std::size_t Count>
std::string NameOf(const std::array<EnumName<Enum>, Count>& names, Enum value)
{
    for (const auto& entry : names) {
        if (entry.value == value) {
            return std::string(entry.name);
        }
    }
    // Reached when a value is not in its table: saving stops here instead of writing a name that
    // Read could not take back.
    throw InvalidOperationError("An enumeration value without a name");
}

// A present, non-null member; the key is the detail of every refusal of the member.
const Json& Member(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        RefuseProfile(key);
    }
    return *found;
}

// A JSON integer token that fits 32 bits; 203.0 is a fraction token and is refused.
std::int32_t Whole(const Json& object, const char* key)
{
    const Json& value = Member(object, key);
    constexpr auto Min = std::numeric_limits<std::int32_t>::min();
    constexpr auto Max = std::numeric_limits<std::int32_t>::max();
    // The unsigned test comes first because is_number_integer is true for unsigned values too.
    // Read as signed, 18446744073709551615 would turn into -1 and pass the range check; here it is
    // refused, as is 2147483648, one above the maximum.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(Max)) {
            return static_cast<std::int32_t>(number);
        }
    } else if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number >= Min && number <= Max) {
            return static_cast<std::int32_t>(number);
        }
    }
    RefuseProfile(key);
}

// Whole and fractional tokens are both taken, so 40 and 40.0 give the same width. Only the type is
// checked.
double Number(const Json& object, const char* key)
{
    const Json& value = Member(object, key);
    if (!value.is_number()) {
        RefuseProfile(key);
    }
    return value.get<double>();
}

// The reference points into the given JSON object and is valid only as long as that object lives
// unchanged.
const std::string& ProfileText(const Json& object, const char* key)
{
    const Json& value = Member(object, key);
    if (!value.is_string()) {
        RefuseProfile(key);
    }
    return value.get_ref<const std::string&>();
}

bool ProfileFlag(const Json& object, const char* key)
{
    const Json& value = Member(object, key);
    if (!value.is_boolean()) {
        RefuseProfile(key);
    }
    return value.get<bool>();
}

// The member name exactly, or the plain decimal text of a defined value ("0" for Tspl).
template <typename Enum, std::size_t Count>
Enum Named(const Json& object, const char* key, const std::array<EnumName<Enum>, Count>& names)
{
    const std::string& text = ProfileText(object, key);
    for (const auto& entry : names) {
        // Nothing is trimmed or folded: "zpl" and "00" match no entry. A bare number 0 does not
        // get this far, since ProfileText demands a string.
        if (text == entry.name || text == std::to_string(static_cast<std::int32_t>(entry.value))) {
            return entry.value;
        }
    }
    RefuseProfile(key);
}

}

// Does not check the profile itself; PrinterSettingsFile::Encode validates it before calling. The
// keys must stay spelled as in Read, which looks each of them up by the same text.
Json PrinterSettingsStore::Write(const ZiverPrinterProfile& profile)
{
    return Json{
        {"id", profile.Id()},
        {"revision", profile.Revision()},
        {"language", NameOf(LanguageNames, profile.Language())},
        {"dpi", profile.Dpi()},
        {"ziverWidthMM", profile.ZiverWidthMm()},
        {"ziverHeightMM", profile.ZiverHeightMm()},
        {"media", NameOf(MediaNames, profile.Media())},
        {"gapMM", profile.GapMm()},
        {"gapOffsetMM", profile.GapOffsetMm()},
        {"density", profile.Density()},
        {"speedIps", profile.SpeedIps()},
        {"direction", profile.Direction()},
        {"shiftXDots", profile.ShiftXDots()},
        {"shiftYDots", profile.ShiftYDots()},
        {"tsplBitmapOneIsBlack", profile.TsplBitmapOneIsBlack()},
    };
}

ZiverPrinterProfile PrinterSettingsStore::Read(const Json& profile)
{
    // The exact count, together with the lookups below, also rules out unknown members: with 15
    // members and 15 required names there is no room for another. A file with "DPI" in place of
    // "dpi" passes the count and is then refused with the detail "dpi".
    if (!profile.is_object() || profile.size() != MemberCount) {
        RefuseProfile("fields");
    }
    // Members in the file's order, so that a file with several faults names the first one.
    ZiverPrinterProfile::Fields fields;
    fields.Id = ProfileText(profile, "id");
    fields.Revision = Whole(profile, "revision");
    fields.Language = Named(profile, "language", LanguageNames);
    fields.Dpi = Whole(profile, "dpi");
    fields.ZiverWidthMm = Number(profile, "ziverWidthMM");
    fields.ZiverHeightMm = Number(profile, "ziverHeightMM");
    fields.Media = Named(profile, "media", MediaNames);
    fields.GapMm = Number(profile, "gapMM");
    fields.GapOffsetMm = Number(profile, "gapOffsetMM");
    fields.Density = Whole(profile, "density");
    fields.SpeedIps = Whole(profile, "speedIps");
    fields.Direction = Whole(profile, "direction");
    fields.ShiftXDots = Whole(profile, "shiftXDots");
    fields.ShiftYDots = Whole(profile, "shiftYDots");
    fields.TsplBitmapOneIsBlack = ProfileFlag(profile, "tsplBitmapOneIsBlack");
    // So far types, integer size and enumeration names are checked; PrinterSettingsFile::Decode
    // calls Validate on the returned profile for the rest.
    return ZiverPrinterProfile(std::move(fields));
}

}
