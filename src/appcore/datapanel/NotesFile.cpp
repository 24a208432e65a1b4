// The text file of a source's data notes.
#include "appcore/datapanel/NotesFile.h"

namespace Tamsel::PanelTexts {

std::string NotesFileName(std::string_view title)
{
    return "Замечания к данным — " + std::string(title) + ".txt";
}

std::string NotesFileText(std::string_view title, std::span<const DataNoteGroup> groups)
{
    std::string text = "Замечания к данным · " + std::string(title) + "\n";
    for (const DataNoteGroup& group : groups) {
        // The leading line feed makes the empty line that separates a group from what stands above
        // it; without groups the text is the heading alone.
        text.append("\n").append(group.Title).append("\n").append(group.Explain).append("\n");
        for (const NoteEntry& entry : group.Rows) {
            text.append(entry.Text).append("\n");
        }
    }
    return text;
}

void WriteNotesFile(const Paths::Selection& selection, std::string_view text)
{
    // Must come before the write. Its result is not looked at, so a refusal can stop the write
    // only by throwing.
    selection.Revalidate(true);
    Paths::Atomic(selection.Path(), text, NotesFileLimit);
}

}
