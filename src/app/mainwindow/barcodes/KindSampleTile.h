// The small picture of a barcode kind in a kind picker's row: the sample on white in a thin frame.
#pragma once

#include <QImage>
#include <QWidget>

namespace Tamsel {

class UiContext;

// Takes no pointer input. UI thread only; the context and its style engine must outlive it.
class KindSampleTile final : public QWidget {
public:
    static constexpr int TileWidth = 64;
    static constexpr int TileHeight = 32;

    explicit KindSampleTile(UiContext& context, QWidget* parent = nullptr);

    // Scaled uniformly into the frame; an empty picture leaves the tile blank.
    void SetPicture(QImage picture);
    const QImage& Picture() const noexcept { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    UiContext& context_;
    QImage picture_;
};

}
