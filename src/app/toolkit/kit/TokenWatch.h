// Keeps a token-coloured control in step with its window's appearance: subscribed to the style
// service's whole-context changes only while the control is attached, so a detached control costs
// the service nothing and catches up when it comes back.
#pragma once

#include "toolkit/context/UiEvent.h"

#include <QObject>

#include <functional>
#include <optional>

class QWidget;

namespace Tamsel {

class InterfaceStyles;

class TokenWatch final : public QObject {
public:
    // Watches the control's show and hide events; `refresh` runs at every context change while it is
    // shown and once at each show. The style service must outlive the control.
    TokenWatch(InterfaceStyles& styles, QWidget& control, std::function<void()> refresh);
    ~TokenWatch() override;

    bool Subscribed() const noexcept { return token_.has_value(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Attach();
    void Detach();

    InterfaceStyles& styles_;
    std::function<void()> refresh_;
    std::optional<UiEvent<>::Token> token_;
};

}
