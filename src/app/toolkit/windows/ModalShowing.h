// What holds while a dialog is open over its owner: Escape closes the dialog, and closing the owner
// closes the dialog first.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace Tamsel {

class UiContext;

// Made for one showing and deleted when it ends. UI thread only.
class ModalShowing final : public QObject {
public:
    ModalShowing(UiContext& context, QWidget& dialog, QWidget* owner);
    ~ModalShowing() override;
    ModalShowing(const ModalShowing&) = delete;
    ModalShowing& operator=(const ModalShowing&) = delete;

    // Escape is left alone while the focused field composes through an input method, while an
    // operating-system dialog of the context is open and while the element picker runs.
    static bool EscapeCloses(const UiContext& context, const QWidget& dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    UiContext& context_;
    QPointer<QWidget> dialog_;
    QPointer<QWidget> owner_;
};

}
