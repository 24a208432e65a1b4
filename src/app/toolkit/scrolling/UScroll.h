// The styled scroll viewer: a scroll area whose bars are slim tracks with styled thumbs and whose
// background comes from the style engine.
#pragma once

#include "appearance/elements/IUiBound.h"
#include "appearance/elements/UiBinding.h"

#include <QBrush>
#include <QScrollArea>

#include <string>

class QScrollBar;

namespace Tamsel {

class ScrollTrack;
class UiContext;

// How one axis scrolls.
enum class ScrollBarPolicy {
    // No bar, and the content is held to the viewport along the axis (text that wraps).
    Disabled,
    // A bar while the content is longer than the viewport.
    Auto,
    // No bar, yet the content keeps its own length and still scrolls by the wheel or from code.
    Hidden,
    // Always a bar.
    Visible,
};

// Adapts every scroll bar it owns once (bars of nested viewers are theirs): at construction and
// each time it is shown. The content goes in through SetContent. UI thread only; the context and
// its style engine must outlive it.
class UScroll final : public QScrollArea, public IUiBound {
    Q_OBJECT

public:
    UScroll(UiContext& context, const std::string& id, QWidget* parent = nullptr);

    UiBinding& Binding() override { return binding_; }
    const std::string& Id() const noexcept { return binding_.Descriptor().Id; }

    // Repaints the background (the viewport and the corner); there are no metrics of its own.
    void Paint();
    // Gives each of its own bars not yet adapted a slim track and thumb under this viewer's id.
    void Adapt();
    // The track wrapped in its styled panel "<id>.<orientation>.track".
    QWidget* TrackSurface(ScrollTrack* track, const std::string& orientationName);
    // The resolved backing, or none once the background is made transparent.
    QBrush Background() const;

    // Takes the content over; its own stock background fill is turned off.
    void SetContent(QWidget* content);
    void SetHorizontalPolicy(ScrollBarPolicy policy);
    void SetVerticalPolicy(ScrollBarPolicy policy);
    ScrollBarPolicy HorizontalPolicy() const noexcept { return horizontal_; }
    ScrollBarPolicy VerticalPolicy() const noexcept { return vertical_; }
    // A host that draws its own surface (a text field) shows through the viewer.
    void SetTransparentBackground(bool transparent);

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Adapt(QScrollBar& bar);
    // Sizes the content to the viewport by the two policies: held to it where disabled, else its
    // own size but at least the viewport's.
    void FitContent();
    // A stock scroll area keeps a change of its content's hint to itself: a window that sizes to
    // its content would never grow for grown rows.
    void TellHint();
    QSize ContentHint() const;

    UiContext& context_;
    UiBinding binding_;
    ScrollBarPolicy horizontal_ = ScrollBarPolicy::Auto;
    ScrollBarPolicy vertical_ = ScrollBarPolicy::Auto;
    bool transparent_ = false;
    // The hint the layout around was last told of.
    QSize toldHint_;
};

}
