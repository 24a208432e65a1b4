// Tells whether an input method is composing in a text field, so that Enter and Escape stay with it.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace Tamsel {

// Watches the field's input-method events: a non-empty pre-edit text is a composition in progress;
// an empty one (a commit comes with one) and the field being hidden end it. Keys typed while the
// input method composes are its own, so they end nothing here. UI thread only.
class FieldImeGuard final : public QObject {
public:
    // Hears each pre-edit text the input method shows, empty ones included.
    using PreeditHeard = std::function<void(const QString& preedit)>;

    explicit FieldImeGuard(QWidget& field);

    bool Active() const noexcept { return active_; }
    void OnPreedit(PreeditHeard heard) { heard_ = std::move(heard); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool active_ = false;
    PreeditHeard heard_;
};

}
