// A one-line text that takes its colour and font from the style engine, cut with "…" when narrow and
// then showing its whole text as its tooltip.
#pragma once

#include "appearance/elements/IUiBound.h"
#include "appearance/elements/UiBinding.h"
#include "appearance/elements/UiDescriptor.h"
#include "toolkit/controls/TruncatingText.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <string>

namespace Tamsel {

class UiContext;

// Resolves its look at every measure and paint, so a theme change shows at the next pass. UI thread
// only; the context's style engine must outlive it.
class UZiver final : public TruncatingText, public IUiBound {
    Q_OBJECT

public:
    UZiver(UiContext& context, UiDescriptor descriptor, const QString& text, QWidget* parent = nullptr);

    UiBinding& Binding() override { return binding_; }
    // Metrics re-measure; paint alone repaints.
    void Apply(bool metrics);

    // Re-measures in the resolved font.
    void SetText(const QString& text);

    // The state its text colour is resolved in: "disabled" for a disabled sheets menu label, a row
    // caption's enclosing row or tab button's paint state, else "normal".
    std::string TextState() const;
    QColor TextColour() const;
    QFont TextFont() const;

    QSize minimumSizeHint() const override;

    // The text is drawn at this opacity (a caption of an unavailable control); repaint after a change.
    double Opacity = 1;

protected:
    QFont ShownFont() const override { return TextFont(); }
    QColor ShownColour() const override { return TextColour(); }
    bool event(QEvent* event) override;
    // One line, centred in the height it is given; a wrapping text in lines from the top.
    void paintEvent(QPaintEvent* event) override;

private:
    UiBinding binding_;
};

}
