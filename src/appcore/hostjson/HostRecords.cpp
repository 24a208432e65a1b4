// The member tables of the settings record and the recent-documents entry.
#include "appcore/hostjson/HostRecords.h"

namespace Tamsel {

const HostRecord<SettingsRow>& HostTable<SettingsRow>::Get()
{
    using Row = HostRecord<SettingsRow>;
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
    static const Row table({Row::Field("Id", &Recent::Id), Row::Field("Path", &Recent::Path)});
    return table;
}

}
