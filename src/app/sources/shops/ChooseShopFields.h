// The dialog "Товары и характеристики — …" ("data-shop-fields"): which characteristics of a
// shop's goods become the table's columns (the fields tab) and which goods, with which barcode,
// become its rows (the goods tab).
#pragma once

#include "appcore/integrations/IntegrationProduct.h"
#include "appcore/sources/MarketRecord.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class UiContext;

class ChooseShopFields {
public:
    static constexpr const char* WindowId = "data-shop-fields";

    struct Request {
        UiContext* Context = nullptr;
        QWidget* Owner = nullptr;
        // The connector's title.
        std::string Title;
        std::vector<IntegrationProduct> Cards;
        // An existing source is chosen again ("Сохранить"); a new shop is connected ("Подключить").
        bool Existing = false;
        // Of the earlier key form or not; none for a new shop.
        std::optional<ShopChoice> Earlier;
        // Columns the current label uses when the dialog edits its chosen source; else empty.
        std::vector<std::string> Used;
    };

    ChooseShopFields() = delete;

    // Completes when the window has closed: the saved choice, none when cancelled or closed.
    static QCoro::Task<std::optional<ShopChoice>> Show(Request request);
};

}
