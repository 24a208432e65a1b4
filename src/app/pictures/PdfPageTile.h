// One page of the page chooser: its thumbnail on a white card over the caption "Страница N", in the
// shared face of a selectable item, under a button that takes the clicks.
#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

namespace Tamsel {

class FittedPicture;
class RoundedBox;
class SymbolFace;
class UButton;
class UiContext;


// 206 × 162. UI thread only; the context must outlive it.
class PdfPageTile final : public QWidget {
public:
    static constexpr int Width = 206;
    static constexpr int Height = 162;
    // Around the tile in the flow.
    static constexpr int Margin = 6;
    static constexpr double DamagedOpacity = 0.6;

    // A click selects the page; a double click selects it and then, posted after the press,
    // chooses it. The button's id is the window id, ".page." and the page.
    PdfPageTile(UiContext& context, const std::string& windowId, std::int32_t page, std::function<void()> select,
        std::function<void()> choose);

    std::int32_t Page() const noexcept { return page_; }
    UButton& Button() const noexcept { return *button_; }
    SymbolFace& Face() const noexcept { return *face_; }
    // The white card the thumbnail lies on.
    RoundedBox& Card() const noexcept { return *card_; }
    const QImage& Picture() const;

    void SetSelected(bool selected);
    // A null picture clears it.
    void SetPicture(QImage picture);
    // The "Повреждена" mark, the failure as the tooltip and the whole tile dimmed.
    void MarkDamaged(const std::string& message);
    bool DamagedShown() const;

private:
    std::int32_t page_;
    UButton* button_;
    SymbolFace* face_;
    RoundedBox* card_;
    FittedPicture* picture_;
    QWidget* damaged_;
};

}
