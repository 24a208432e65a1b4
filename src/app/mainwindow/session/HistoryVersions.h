// The versions of one label's history as the history picker lists them, the one picked read back,
// and whether a document is the newest version already.
#pragma once

#include "core/json/Json.h"
#include "mainwindow/session/KnownVersion.h"
#include "toolkit/pickers/ChoicePicker.h"

#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

class DocumentHistory;

namespace HistoryVersions {

// A picked value that names an entry of the history's index, followed by the entry's "id".
inline constexpr std::string_view ManagedPrefix = "managed:";
// At most this many loose files of the history's folder are offered.
inline constexpr std::size_t LooseFileLimit = 128;

// The stored date and time shown in local time as "dd.MM.yyyy HH:mm"; text that does not read as
// a date, or none, is shown as it is.
std::string HistoryDate(const std::string& stored);

// The index's entries newest first ("managed:" and the entry's id; the date, " · " and the title),
// then the older loose "*.ov" files of the folder whose names are no GUID, by path descending (the
// path; the name without ".ov").
std::vector<ChoiceOption> Choices(const DocumentHistory& history);

// A label file as a version: no links on its path, at most 64 MiB ("Слишком много данных"),
// decoded as a label file is; none when it is missing and `missingAllowed`.
std::optional<Orvane::Core::Json> ReadLabelFile(const std::string& path, bool missingAllowed);

// The document of the picked value, read through the history for an entry, or from the loose file
// (no links on its path, at most 64 MiB: "Слишком много данных"), decoded as a label file is.
Orvane::Core::Json Read(const DocumentHistory& history, const std::string& value);

// The newest entry's "sha256"; empty for a history without versions.
std::string NewestSha256(const DocumentHistory& history);

// The newest version holds the document but for "modifiedAt", which every save stamps anew: compared
// with the known version while that is still the newest, else read back (false when it does not read).
bool SameAsNewest(const DocumentHistory& history, const Orvane::Core::Json& document, const KnownVersion* known);

}

}
