// The controls of one data card. Another row of the same card refills their texts in place, so a
// row step frees no control, not even the arrow under the pointer; a card of other parts is built anew.
#pragma once

#include "appcore/datapanel/DataCard.h"
#include "datapanel/cards/CardControls.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace Tamsel {

class UiContext;

// UI thread only.
class CardView {
public:
    // `caption` is the row stepper's text, none for a card without a stepper; `step` moves the
    // current row by -1 or +1.
    CardView(UiContext& context, const PanelTexts::DataCard& card, const std::optional<QString>& caption,
        std::function<void(std::int32_t step)> step);

    // The card in its frame; whoever places it owns it.
    QWidget* Box() const noexcept { return box_; }

    // Shows the card in these controls and says true; false, changing nothing, when it has other
    // parts than the card shown (a stepper, a paragraph, an error, a value, a verdict more or
    // less, other code parts) or the controls have gone.
    bool Refill(const PanelTexts::DataCard& card, const std::optional<QString>& caption);

private:
    QWidget* RowStepper(UiContext& context, const QString& caption);

    std::function<void(std::int32_t)> step_;
    PanelTexts::DataCard shown_;
    QPointer<QWidget> box_;
    // Children of box_, alive while it is.
    DesignKit::TokenText* caption_ = nullptr;
    WrappedParagraph* paragraph_ = nullptr;
    DesignKit::TokenText* error_ = nullptr;
    DesignKit::TokenText* value_ = nullptr;
    DesignKit::TokenText* partsError_ = nullptr;
    CardControls::VerdictLine verdict_;
};

}
