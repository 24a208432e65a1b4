// "Сохранить список": the notes of a source written to a text file the user picks.
#pragma once

#include "appcore/datapanel/DataNotes.h"

#include <qcoro/qcorotask.h>

#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class UiContext;

class DataNotesSave {
public:
    DataNotesSave() = delete;

    // Ends without writing when the picker is cancelled; a file not on this computer fails with
    // LOCAL_FILE_REQUIRED, a refused path with the path rules' failure, the earlier file kept.
    static QCoro::Task<> SaveDataNotes(UiContext& context, QWidget* owner, std::string title,
        std::vector<PanelTexts::DataNoteGroup> groups);
};

}
