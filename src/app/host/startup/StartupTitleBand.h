// The title bar of the start-up windows, made without a window context: a band in "Chrome" with
// the window's title and only a close button, which moves the window when dragged.
#pragma once

#include <QWidget>

#include <string>

namespace Tamsel {

class CaptionButtons;

class StartupTitleBand final : public QWidget {
    Q_OBJECT

public:
    static constexpr int Height = 32;

    // Makes the window frameless with only a close button and puts the band, a 1-pixel "Line" and
    // then the content into it as its whole content.
    static StartupTitleBand& Wrap(QWidget& window, QWidget* content, const std::string& theme);

    CaptionButtons& Buttons() const noexcept { return *buttons_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    StartupTitleBand(QWidget& window, const std::string& theme);

    QWidget& window_;
    QColor chrome_;
    CaptionButtons* buttons_;
};

}
