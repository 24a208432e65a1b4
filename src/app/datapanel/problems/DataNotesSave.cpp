// "Сохранить список": the notes of a source written to a text file the user picks.
#include "datapanel/problems/DataNotesSave.h"

#include "appcore/datapanel/NotesFile.h"
#include "core/services/TamselError.h"
#include "toolkit/dialogs/files/FileChoice.h"

#include <QUrl>

namespace Tamsel {

// Asks for a target through the save picker, then turns the notes into text and writes them; a
// failure leaves as an exception through the awaited task.
QCoro::Task<> DataNotesSave::SaveDataNotes(UiContext& context, QWidget* owner, std::string title,
    std::vector<PanelTexts::DataNoteGroup> groups)
{
    FileQuestion question {.Id = "data-notes-save",
        .Title = "Замечания к данным",
        .FilterName = {},
        .Patterns = {},
        .Folder = FileChoice::StartFolder({}),
        .Name = PanelTexts::NotesFileName(title),
        .Suffix = "txt"};
    const std::optional<QUrl> chosen = co_await FileChoice::Save(context, owner, std::move(question));
    if (!chosen) {
        co_return;
    }
    // Comes before toLocalFile, which gives an empty string for a URL that is not a local file.
    if (!chosen->isLocalFile()) {
        throw TamselError("LOCAL_FILE_REQUIRED", "");
    }
    const Paths::Selection selection(chosen->toLocalFile().toStdString(), true);
    PanelTexts::WriteNotesFile(selection, PanelTexts::NotesFileText(title, groups));
}

}
