// The member tables of the settings record and the recent-documents entry.
#include "appcore/hostjson/HostRecords.h"

namespace Tamsel {

// Builds one table per host record, binding JSON names to members. HostValue fetches a table
// through Get for every write and read of its record: writing walks the table in order, reading
// looks up each incoming name in it. A renamed row therefore no longer matches text stored under
// the old name.
const HostRecord<SettingsRow>& HostTable<SettingsRow>::Get()
{
    using Row = HostRecord<SettingsRow>;
    // Built on the first call and shared from then on. When captions is false its member is left
    // out, and reading such text back keeps the default false, so the record survives the round
    // trip.
    static const Row table({
        Row::Field("version", &SettingsRow::version),
        Row::Field("theme", &SettingsRow::theme),
        Row::Field("language", &SettingsRow::language),
        Row::Field("units", &SettingsRow::units),
        Row::Field("qualityDPI", &SettingsRow::qualityDPI),
        Row::Field("outputWarnings", &SettingsRow::outputWarnings),
        Row::Field("rulers", &SettingsRow::rulers),
        Row::Field("grid", &SettingsRow::grid),
        Row::Field("smart", &SettingsRow::smart),
        Row::Field("sharedSheets", &SettingsRow::sharedSheets),
        Row::WrittenWhenTrue("captions", &SettingsRow::captions),
    });
    return table;
}

const HostRecord<Recent>& HostTable<Recent>::Get()
{
    using Row = HostRecord<Recent>;
    // Names match exactly: under StrictRecents "Id" is accepted, while "id" raises HostJsonError.
    static const Row table({Row::Field("Id", &Recent::Id), Row::Field("Path", &Recent::Path)});
    return table;
}

const HostRecord<Orvane::Print::PrintSheetOptions>& HostTable<Orvane::Print::PrintSheetOptions>::Get()
{
    using Options = Orvane::Print::PrintSheetOptions;
    using Row = HostRecord<Options>;
    // PageMm is written as {} and has no reader; its row still makes the name known, so a strict
    // read does not reject it.
    static const Row table({
        Row::Field("PerSheet", &Options::PerSheet),
        Row::Field("Order", &Options::Order),
        Row::Field("Border", &Options::Border),
        Row::Field("Rotate", &Options::Rotate),
        Row::Field("Mirror", &Options::Mirror),
        Row::Field("MediaWidthMm", &Options::MediaWidthMm),
        Row::Field("MediaHeightMm", &Options::MediaHeightMm),
        Row::Field("Fit", &Options::Fit),
        Row::Field("PaperWidthMm", &Options::PaperWidthMm),
        Row::Field("PaperHeightMm", &Options::PaperHeightMm),
        Row::Field("DownOnly", &Options::DownOnly),
        Row::Computed("PageMm", [](const Options&) { return Orvane::Core::Json::object(); }),
    });
    return table;
}

}
