// An interface icon of a start-up window, drawn from the theme's icon set in a token's colour.
#pragma once

#include <QWidget>

#include <string>

namespace Tamsel {

// Draws nothing for an icon the start-up check refused (that may be why this window shows).
class StartupGlyph final : public QWidget {
public:
    StartupGlyph(std::string icon, const char* token, std::string theme, QWidget* parent = nullptr);

    const std::string& Icon() const noexcept { return icon_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string icon_;
    std::string token_;
    std::string theme_;
};

}
