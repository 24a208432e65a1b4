// What feeds the open label, chosen in rounds of the sources dialog: a step that needs another
// window (a table file, a Google sheet, loading codes, a shop's goods chosen) ends a round, runs,
// and opens the next round with what it added; nothing is stored until "Готово".
#pragma once

#include "sources/SourcesDialog.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

// UI thread only; what the shell reaches outlives the chooser.
class ZiverSourcesChooser {
public:
    struct Shell {
        SourcesDialog::Shell Dialog;
        // The label of the active tab; none without one.
        std::function<std::shared_ptr<const Orvane::Core::Json>()> CurrentDocument;
        // The library item of the label's stored main source.
        std::function<std::optional<Orvane::Core::Json>(const Orvane::Core::Json& document)> ChosenSource;
        // A table file picked and stored in the library, not yet a label's source; its id, or none.
        std::function<QCoro::Task<std::optional<std::string>>()> ConnectTable;
        std::function<QCoro::Task<std::optional<std::string>>()> ConnectGoogle;
        // The marking-codes window, awaited until it closes.
        std::function<QCoro::Task<>()> ShowHonestCodesAndWait;
        // The data panel after the label's sources were set.
        std::function<void()> ApplyDataPanelMode;
        std::function<void()> RefreshDataPanel;
    };

    explicit ZiverSourcesChooser(Shell shell);

    // Nothing without an open label; a failing step ends the call with its failure, storing nothing.
    QCoro::Task<> ChooseZiverSources(std::optional<std::string> preferredMain = std::nullopt);

private:
    std::vector<std::string> StoreFileIds() const;

    Shell shell_;
};

}
