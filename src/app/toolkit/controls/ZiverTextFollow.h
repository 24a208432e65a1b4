// Follows the text of a styled label that code elsewhere may change: a new text makes the label's
// parent ask for a layout, and the follower hears that.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace Tamsel {

class UZiver;

// Owned by the host, the label's parent (or an ancestor that lays it out); both must outlive it.
class ZiverTextFollow final : public QObject {
public:
    // Shows the label's text at once, then again at each new text.
    ZiverTextFollow(QWidget* host, UZiver* label, std::function<void(const QString& text)> show);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show();

    UZiver* label_;
    std::function<void(const QString&)> show_;
    QString shown_;
};

}
