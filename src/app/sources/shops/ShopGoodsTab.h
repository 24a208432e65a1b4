// The goods tab of the shop chooser: the shop's products switched on and off as rows of the
// label's table, and the barcode of each product that has several chosen one by one, from the
// warning bar's arrows or in bulk by how the barcodes begin.
#pragma once

#include "appcore/sources/shops/GoodsTabState.h"
#include "toolkit/kit/DesignKit.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class ChoiceMark;
class ListColumns;
class RecycledRowsPanel;
class RoundedBox;
class UButton;
class UField;
class UiContext;

// Lives with its dialog window, which owns it and its controls; UI thread only.
class ShopGoodsTab final : public QObject {
public:
    static constexpr const char* RowPrefix = "data-shop.goods.p.";

    // `start` already of the current key form; `changed` runs after every repaint.
    ShopGoodsTab(UiContext& context, QWidget& dialog, std::vector<ShopProduct> products, const ShopChoice& start,
        std::function<void()> changed);
    ~ShopGoodsTab() override;

    // What the chooser shows as the tab's content.
    QWidget* Root() const noexcept { return root_; }
    std::size_t Selected() const { return state_.SelectedCount(); }
    std::size_t Total() const noexcept { return state_.Products().size(); }
    std::vector<std::string> Needing() const { return state_.Needing(); }
    ShopChoice Choice(std::vector<std::string> fields) const { return state_.Choice(std::move(fields)); }

    // The shown rows built again from the search.
    void Fill();
    // Marks, colours, the warning bar and the count brought up to date; then the owner's check.
    void Paint();
    // To the previous (-1) or next (+1) undecided product, which is scrolled into view.
    void Step(int direction);

private:
    struct ShownRow {
        std::size_t Product;
        QPointer<RoundedBox> Frame;
        QPointer<RoundedBox> Back;
        QPointer<ChoiceMark> Mark;
        QPointer<QWidget> Title;
    };

    QWidget* TopArea();
    QWidget* Row(std::size_t shownIndex, std::size_t product);
    QWidget* BarcodeCell(const std::string& rowId, std::size_t product);
    QCoro::Task<> PickBarcode(std::size_t product, QPointer<UButton> button, std::string menuId);
    QCoro::Task<> PickBulk();
    void PaintRow(const ShownRow& row);
    void Reveal(const std::string& key);

    UiContext& context_;
    QPointer<QWidget> dialog_;
    GoodsTabState state_;
    std::function<void()> changed_;
    std::unique_ptr<ListColumns> columns_;
    QWidget* root_ = nullptr;
    UField* search_ = nullptr;
    DesignKit::TokenBox* warning_ = nullptr;
    QWidget* warningGap_ = nullptr;
    DesignKit::TokenText* position_ = nullptr;
    DesignKit::TokenText* count_ = nullptr;
    UButton* bulk_ = nullptr;
    RecycledRowsPanel* list_ = nullptr;
    // By product key, the rows made at the moment.
    std::map<std::string, ShownRow> rows_;
};

}
