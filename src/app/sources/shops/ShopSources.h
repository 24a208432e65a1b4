// A shop's goods as a source of the label: loaded through the marketplace connector of its
// connection, chosen in the chooser, stored as a data set of the library with the choice as its
// market record, and loaded and stored again with the kept choice on a refresh.
#pragma once

#include "appcore/integrations/IntegrationProduct.h"
#include "appcore/sources/MarketRecord.h"
#include "core/json/Json.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class DataPanelHooks;
class LabelSources;
class MarketplaceAccess;
class SourceLibrary;
class UiContext;

// UI thread only; what the shell reaches outlives it.
class ShopSources {
public:
    struct Shell {
        UiContext* Context = nullptr;
        QWidget* Owner = nullptr;
        LabelSources* Sources = nullptr;
        SourceLibrary* Library = nullptr;
        DataPanelHooks* Panel = nullptr;
        // The columns the current label uses when its chosen source is the one with the id; else empty.
        std::function<std::vector<std::string>(const std::string& sourceId)> UsedColumns;
    };

    // What a store did: the data set's id, and whether the market record reached the file.
    struct Stored {
        std::string Id;
        bool Saved = false;
    };

    explicit ShopSources(Shell shell);

    // The marketplace connections are wired: shops can be connected, chosen and refreshed.
    bool Available() const;

    // With a source id the shop's goods are chosen again (the key is not used); without, the key's
    // goods (after the cabinet pick, unless skipped) become a new source, or update the data set
    // the same cabinet already has. The stored data set's id, or none when nothing was stored.
    QCoro::Task<std::optional<std::string>> ConnectShop(std::optional<std::string> sourceId, std::string key, bool skipCabinetChoice);
    // The source's goods loaded and stored again with its kept choice, the products left without a
    // barcode announced in the data panel.
    QCoro::Task<> RefreshMarket(std::string sourceId);
    // The connection's cards, or none after a failure shown in a message over the owner (which the
    // call waits for). A key whose service is unknown fails before that.
    QCoro::Task<std::optional<std::vector<IntegrationProduct>>> LoadGoods(std::string key);
    // The chosen rows as the data set (that of the source when it still exists) and the choice as
    // its market record; no row chosen fails with InvalidDataError, as the library's refusals do.
    Stored StoreGoods(const std::string& key, const std::vector<IntegrationProduct>& cards, const ShopChoice& choice,
        const std::optional<std::string>& sourceId);

private:
    MarketplaceAccess& Access() const;
    QCoro::Task<std::optional<ShopChoice>> Choose(std::string key, std::vector<IntegrationProduct> cards,
        std::optional<std::string> sourceId, std::optional<ShopChoice> earlier);
    // The connection key the user picked among the service's cabinets; none when cancelled.
    QCoro::Task<std::optional<std::string>> PickCabinet(std::string key);
    // The first library item whose market record is of the connection.
    std::optional<std::string> SourceOf(const std::string& key) const;

    Shell shell_;
};

}
