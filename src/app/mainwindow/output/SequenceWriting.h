// A barcode sequence written to its files: one PNG at 300 dpi per value, the replace question
// before, and for marking codes each file's code reserved and settled with that file on a worker.
#pragma once

#include "core/document/DocumentFields.h"
#include "core/json/Json.h"
#include "documents/paths/Paths.h"
#include "mainwindow/output/OutputNumbering.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class TextShaper;
class UiContext;

class SequenceWriting {
public:
    SequenceWriting() = delete;

    static constexpr std::int32_t Dpi = 300;

    // What is written: the barcode element of the label, one value per target.
    struct Plan {
        Orvane::Core::Json Barcode;
        Orvane::Core::DocumentFields::DocumentPtr Label;
        std::vector<std::string> Values;
        std::vector<Paths::Selection> Targets;
    };
    // Where the numbers of a marked sequence are kept, and which code files the label takes from.
    struct Stores {
        std::string ProfileFolder;
        OutputNumbering::ChosenFiles Chosen;
    };
    // Told the count of files written so far.
    using Progress = std::function<void(std::int32_t written)>;

    // "sequence-replace" when a target exists; true when none does or replacing was confirmed.
    static QCoro::Task<bool> ConfirmSequenceTargets(UiContext& context, QWidget* owner, std::vector<Paths::Selection> targets);

    // Writes the files in order on the UI thread, yielding after each; a Data Matrix of marking codes
    // goes to WriteMarkedSequence on a worker. The numbering when marking codes are short and
    // nothing was written, else none. CancelledError once stopped between files.
    static QCoro::Task<std::shared_ptr<OutputNumbering>> WriteBarcodeSequence(Plan plan, std::shared_ptr<TextShaper> shaper,
        Stores stores, std::stop_token stop, Progress progress);

    // On a worker, under the marking-code store's lock for the whole run, with a shaper of its own:
    // the short numbering when the codes are not all there, else every file written with its own
    // numbering, its code reserved as the file is staged and printed once it is in place.
    static std::shared_ptr<OutputNumbering> WriteMarkedSequence(const Plan& plan, const Stores& stores,
        std::stop_token stop, const Progress& progress);

    // Whether the plan's barcode is a Data Matrix with a value that is a marking code.
    static bool Marked(const Plan& plan);
};

}
