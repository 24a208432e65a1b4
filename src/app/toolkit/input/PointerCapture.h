// Pointer capture over Qt's mouse grab, with a notice when the capture ends for whatever reason.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace Tamsel {

class UiContext;

// UI thread only. At most one widget holds the capture. It ends, with its notice called once inside
// the exception fence, on Release, on a new Capture, and when the widget is hidden (or an ancestor
// is), its window is deactivated, it loses the focus or it is destroyed. Grabs must go through here:
// a grabMouse of Qt's own ends a capture without its notice.
class PointerCapture final : public QObject {
    Q_OBJECT

public:
    using LostNotice = std::function<void()>;

    // The context must outlive the capture.
    static void Capture(UiContext& context, QWidget& widget, LostNotice lost);
    // Nothing without a capture.
    static void Release();
    // The widget holding the capture, or none.
    static QWidget* Captured();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PointerCapture(QObject* application);
    static PointerCapture& Instance();

    void End();

    // Set while a capture is held, even once its widget is being destroyed.
    UiContext* context_ = nullptr;
    QPointer<QWidget> widget_;
    LostNotice lost_;
    QMetaObject::Connection destroyedWatch_;
};

}
