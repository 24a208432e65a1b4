// Where an export is written: the save dialog over the owner, started in the label's folder or
// the user's Documents folder, the chosen path checked for writing.
#pragma once

#include "documents/paths/Paths.h"
#include "toolkit/dialogs/files/FileChoice.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>

class QWidget;

namespace Tamsel {

class UiContext;

class ExportDestination {
public:
    ExportDestination() = delete;

    // The folder of the label's file when it has one that exists, else the user's Documents folder
    // when that exists; none otherwise, or when looking fails.
    static std::optional<std::string> StartFolder(const std::optional<std::string>& documentPath);

    // The save dialog "Экспорт этикетки" with the suggested name, asking before it replaces a file.
    // The chosen path as a writable selection, or none when cancelled. Fails with "Выберите файл
    // на устройстве." for a place that is no local file, and as the path checks fail.
    static QCoro::Task<std::optional<Paths::Selection>> Choose(UiContext& context, QWidget* owner,
        std::string suggestedName, std::string extension, std::optional<std::string> documentPath);
    // The save dialog of the question, its answer checked as Choose checks it.
    static QCoro::Task<std::optional<Paths::Selection>> ChooseFile(UiContext& context, QWidget* owner, FileQuestion question);
};

}
