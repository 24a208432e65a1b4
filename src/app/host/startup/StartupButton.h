// A button of the start-up windows, drawn in design-token colours without the style service.
#pragma once

#include <QAbstractButton>

#include <string>

namespace Tamsel {

// Primary: "OnFill" text on "Fill", no border; otherwise "Text" on "Field" inside a 1-pixel
// "FieldLine" border. 28 high, at least 88 wide, 14 free at each side of the text.
class StartupButton final : public QAbstractButton {
public:
    StartupButton(const QString& text, bool primary, int cornerRadius, std::string theme, QWidget* parent = nullptr);

    // The window's default button: the one Enter presses.
    bool Primary() const noexcept { return primary_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool primary_;
    int cornerRadius_;
    std::string theme_;
};

}
