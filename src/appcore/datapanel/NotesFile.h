// The text file of a source's data notes, every entry in it, and its writing to a chosen path.
#pragma once

#include "appcore/datapanel/DataNotes.h"
#include "documents/paths/Paths.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Tamsel::PanelTexts {

// The file is refused past this many bytes (64 MiB).
inline constexpr std::int32_t NotesFileLimit = 67'108'864;

// "Замечания к данным — <title>.txt".
std::string NotesFileName(std::string_view title);
// The heading, then per group an empty line, its title, its explanation and all its entries; a
// line feed after every line.
std::string NotesFileText(std::string_view title, std::span<const DataNoteGroup> groups);
// Checked again as writable, then replaced whole (UTF-8, no byte-order mark); a failed write
// leaves the earlier file.
void WriteNotesFile(const Paths::Selection& selection, std::string_view text);

}
