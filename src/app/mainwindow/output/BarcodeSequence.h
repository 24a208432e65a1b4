// "barcode-sequence": the selected barcode of the label written as one PNG file per value of a
// numbered series, into a folder the user picks, with the values' barcodes checked first.
#pragma once

#include "core/json/JsonFwd.h"
#include "mainwindow/output/NumberQuestions.h"
#include "mainwindow/output/OutputNumbering.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace Tamsel {

class StageEditor;
class UiContext;

// UI thread only; the context, the stage and the window outlive it.
class BarcodeSequence {
public:
    struct Services {
        QWidget* Window = nullptr;
        // The label as a save would write it.
        std::function<Orvane::Core::Json()> SaveDraft;
        std::function<void(const QString&)> Status;
        std::function<void(const QString&)> ErrorLine;
        std::function<std::unique_ptr<OutputNumbering>()> NewNumbering;
        // The code files chosen for the label, read on the UI thread.
        OutputNumbering::ChosenFiles Chosen;
        std::string ProfileFolder;
        NumberQuestions::OpenCodes OpenCodes;
        // After a run that took marking codes: the counter and code views shown anew.
        std::function<void()> Settled;
    };

    static constexpr const char* NoBarcodeText = "Выберите штрихкод на этикетке и повторите экспорт последовательности.";

    BarcodeSequence(UiContext& context, StageEditor& stage, Services services);

    // The whole command: the form, the check, the folder, the replace question, the files.
    QCoro::Task<> Run();

private:
    UiContext& context_;
    StageEditor& stage_;
    Services services_;
};

}
