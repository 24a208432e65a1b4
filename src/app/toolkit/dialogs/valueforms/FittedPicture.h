// An image shown whole: at its own size where it fits, scaled down evenly where it does not, centred.
#pragma once

#include <QImage>
#include <QWidget>

namespace Tamsel {

class FittedPicture final : public QWidget {
public:
    explicit FittedPicture(QWidget* parent = nullptr);

    const QImage& Image() const noexcept { return image_; }
    // Replaces the image (a null one shows nothing) and releases the previous one.
    void SetImage(QImage image);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

}
