// The rounds of the sources dialog and the steps between them.
#include "sources/ZiverSourcesChooser.h"

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/LoadedFilesCache.h"
#include "sources/LabelSources.h"
#include "sources/shops/ShopSources.h"

#include <algorithm>
#include <utility>

namespace Tamsel {

// Carries one SourceChoice through repeated rounds of the sources dialog. ChooseZiverSources fills
// it from the label's stored sources, shows a round, takes back the choice the round held, runs
// the step its action names and opens the next round. A cancelled round, or another label being
// active when it ends, drops the choice; "done" is the only action that writes it to LabelSources
// and refreshes the panel. StoreFileIds is read before and after codes are loaded, to find the new
// files.
ZiverSourcesChooser::ZiverSourcesChooser(Shell shell) : shell_(std::move(shell)) {}

std::vector<std::string> ZiverSourcesChooser::StoreFileIds() const
{
    // Stays empty without a code store, so the "codes" step then finds nothing to add.
    std::vector<std::string> ids;
    if (shell_.Dialog.Codes != nullptr) {
        for (const HonestFile& file : shell_.Dialog.Codes->Store().AllFiles()) {
            ids.push_back(file.Id);
        }
    }
    return ids;
}

QCoro::Task<> ZiverSourcesChooser::ChooseZiverSources(std::optional<std::string> preferredMain)
{
    const std::shared_ptr<const Orvane::Core::Json> document = shell_.CurrentDocument();
    if (!document) {
        co_return;
    }
    LabelSources& sources = *shell_.Dialog.Sources;
    const std::string documentId = document->value("id", std::string());
    SourceChoice choice;
    // A preferred main source takes the place of the stored one for this choice; the stored extras
    // are still added below.
    if (preferredMain) {
        choice.Main = *preferredMain;
    } else if (const std::optional<Orvane::Core::Json> item = shell_.ChosenSource(*document)) {
        choice.Main = item->value("id", std::string());
    }
    choice.Add(choice.Main);
    if (const std::optional<ZiverChoice> stored = sources.ZiverSources(documentId)) {
        for (const std::string& extra : stored->Extra) {
            choice.Add(extra);
        }
    }
    // The label's code files need the store's list, which the first round reads on a worker.
    SourcesDialog::Shell firstRound = shell_.Dialog;
    // Runs on a worker, so it holds its own copy of the record and a share of the document and
    // reaches nothing of the chooser.
    firstRound.LabelFiles = [record = sources.ZiverSources(documentId), document](std::shared_ptr<const std::vector<HonestFile>> files) {
        return LabelCodeFiles::Ids(LabelCodeFiles::Files(std::move(files), record, *document));
    };
    bool first = true;

    while (true) {
        // Only the first round works out the files from the label's record. Doing so again would
        // replace what was ticked or loaded in the rounds since.
        QCoro::Task<SourcesDialog::Round> showing = SourcesDialog::Show(std::exchange(first, false) ? firstRound : shell_.Dialog, choice);
        SourcesDialog::Round round = co_await std::move(showing);
        const std::shared_ptr<const Orvane::Core::Json> now = shell_.CurrentDocument();
        // A label closed or another tab made active meanwhile drops the choice.
        if (round.Action == "cancel" || !now || now->value("id", std::string()) != documentId) {
            co_return;
        }
        choice = std::move(round.Choice);
        if (round.Action == "done") {
            // Stored first, so that the panel's mode and contents are worked out from the new
            // sources.
            sources.SetZiverSources(documentId, choice.Main, choice.Extra(), choice.Files);
            shell_.ApplyDataPanelMode();
            shell_.RefreshDataPanel();
            sources.RefreshPropertiesSoon();
            co_return;
        }
        // Stays empty when a step was given up; the next round then opens with the choice
        // unchanged.
        std::optional<std::string> added;
        if (round.Action == "table") {
            QCoro::Task<std::optional<std::string>> connecting = shell_.ConnectTable();
            added = co_await std::move(connecting);
        } else if (round.Action == "google") {
            QCoro::Task<std::optional<std::string>> connecting = shell_.ConnectGoogle();
            added = co_await std::move(connecting);
        } else if (round.Action.starts_with("shop:") && shell_.Dialog.Shops != nullptr) {
            // Cuts off the 5 characters of "shop:", so "shop:ozon" gives "ozon"; "fields:" below
            // loses 7 in the same way.
            QCoro::Task<std::optional<std::string>> connecting
                = shell_.Dialog.Shops->ConnectShop(std::nullopt, round.Action.substr(5), true);
            added = co_await std::move(connecting);
        } else if (round.Action.starts_with("fields:") && shell_.Dialog.Shops != nullptr) {
            // With a source id the key is not used.
            QCoro::Task<std::optional<std::string>> choosing = shell_.Dialog.Shops->ConnectShop(round.Action.substr(7), "ozon", false);
            added = co_await std::move(choosing);
        } else if (round.Action == "codes") {
            // Only files that appear during the loading are ticked. With a and b before and a, b
            // and c after, c is added, while an a the user had unticked stays so.
            const std::vector<std::string> before = StoreFileIds();
            QCoro::Task<> loading = shell_.ShowHonestCodesAndWait();
            co_await std::move(loading);
            for (const std::string& id : StoreFileIds()) {
                if (std::find(before.begin(), before.end(), id) == before.end() && !choice.HoldsFile(id)) {
                    choice.Files.push_back(id);
                }
            }
        }
        if (added) {
            // A new table or sheet is always the main source.
            choice.Added(*added, round.Action == "table" || round.Action == "google");
        }
    }
}

}
