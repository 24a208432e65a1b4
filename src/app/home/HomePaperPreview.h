// The large preview of the selected recent document, drawn as a sheet of paper: a white card with
// rounded corners and a soft shadow, the label's picture inside it.
#pragma once

#include "toolkit/context/UiEvent.h"

#include <QImage>
#include <QRectF>
#include <QWidget>

#include <string>

namespace Tamsel {

class InterfaceStyles;

// Takes no pointer input. Follows the style engine's theme: the shadow is darker on "Dark". UI
// thread only; the style engine must outlive it.
class HomePaperPreview final : public QWidget {
public:
    HomePaperPreview(QImage picture, InterfaceStyles& styles, QWidget* parent = nullptr);
    ~HomePaperPreview() override;
    HomePaperPreview(const HomePaperPreview&) = delete;
    HomePaperPreview& operator=(const HomePaperPreview&) = delete;

    const QImage& Picture() const noexcept { return picture_; }
    // The theme it last drew with.
    const std::string& DrawnTheme() const noexcept { return theme_; }
    // The card's rectangle in a control of this size: the picture's aspect fitted and centred;
    // empty when a side is not positive.
    QRectF Card(QSizeF control) const;
    // The card shrunk on every side by the smaller of 8 and a quarter of its shorter side.
    static QRectF Inner(const QRectF& card);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Theme();

    QImage picture_;
    InterfaceStyles& styles_;
    std::string theme_;
    UiEvent<>::Token contextToken_ = 0;
};

}
