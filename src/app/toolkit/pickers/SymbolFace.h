// The painted face of a selectable item: background, frame and text colours that follow the state of
// the button laid over it.
#pragma once

#include "toolkit/kit/DesignKit.h"
#include "toolkit/kit/RoundedBox.h"

#include <QPointer>

#include <string>
#include <vector>

namespace Tamsel {

class UButton;
class UiContext;

// The button takes the pointer and the keyboard; the face lies under it, takes no input and paints
// what the button's state means. UI thread only; the context and its style engine must outlive it.
class SymbolFace final : public RoundedBox {
public:
    // A text of the content whose colour follows the state.
    struct StateText {
        DesignKit::TokenText* Text = nullptr;
        // The token when not selected.
        std::string Token;
        // Painted at weight 400 whatever its own weight was.
        bool NormalWeight = false;
    };

    // Tiles are framed, list rows are not. The button stops painting its own backing.
    SymbolFace(UiContext& context, UButton& button, bool framed, QWidget* content);

    bool Framed() const noexcept { return framed_; }
    // Callers append before the face is first shown.
    std::vector<StateText> Texts;

    // Reads the button's state and the theme again; callers run it after changing the selection.
    void Paint();

    // The border's thickness as painted: 2 when a framed face is selected, 1 when framed, else 0.
    int BorderThickness() const noexcept { return borderThickness_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    UiContext& context_;
    QPointer<UButton> button_;
    const bool framed_;
    // Mirrors the pointer's enter and leave as the button hears them, before the button itself does.
    bool pointerOver_ = false;
    int borderThickness_ = 0;
    QColor borderColour_;
};

}
