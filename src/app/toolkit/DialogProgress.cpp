// The progress layout: a status text, a bar shown while the status holds a count, and "Отмена".
#include "toolkit/Dialogs.h"

#include "toolkit/DesignKit.h"
#include "toolkit/UButton.h"
#include "toolkit/UZiver.h"
#include "toolkit/UiContext.h"

#include <QEvent>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace Tamsel {
namespace {

// Shows the bar exactly while the status holds a count, again whenever the status text changes
// (its parent then asks for a new layout).
class ProgressCount final : public QObject {
public:
    ProgressCount(QWidget* content, UZiver* status, QWidget* bar)
        : QObject(content), status_(status), bar_(bar)
    {
        Count();
        content->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest && status_->Text() != counted_) {
            Count();
        }
        return false;
    }

private:
    void Count()
    {
        counted_ = status_->Text();
        const std::optional<double> share = Dialogs::ProgressShare(counted_);
        bar_->setVisible(share.has_value());
        DesignKit::SetProgress(bar_, share.value_or(0));
    }

    UZiver* status_;
    QWidget* bar_;
    QString counted_;
};

}

void Dialogs::Progress(UiContext& context, QWidget* owner, DialogWindow& window, const std::string& id,
    const std::string& title, UZiver* status, std::function<void()> cancel)
{
    // A styled text draws one line: a status longer than the dialog is cut, whole in its tooltip.
    QWidget* bar = DesignKit::ProgressBar(context);
    bar->setVisible(false);
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    stack->addWidget(status);
    stack->addWidget(bar);
    new ProgressCount(content, status, bar);

    UButton* stop = context.Button(
        id + ".cancel", QStringLiteral("Отмена"),
        [cancel = std::move(cancel)] {
            if (cancel) {
                cancel();
            }
        },
        std::nullopt, "button", "productDialogSecondary", 32);
    Compact(context, owner, window, id, title, content, {stop}, 400);
}

std::optional<double> Dialogs::ProgressShare(const QString& status)
{
    static const QRegularExpression count(QStringLiteral("(\\d+)\\s*(?:/|из)\\s*(\\d+)"));
    const QRegularExpressionMatch match = count.match(status);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // Read as floating point: a count too long for an integer still gives a share.
    const double done = match.captured(1).toDouble();
    const double total = match.captured(2).toDouble();
    return total <= 0 ? 0.0 : done / total;
}

}
