// The progress layout: a status text, a bar shown while the status holds a count, and "Отмена".
#include "toolkit/dialogs/Dialogs.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/controls/ZiverTextFollow.h"
#include "toolkit/layouts/StackLayout.h"

#include <QRegularExpression>
#include <QVBoxLayout>

namespace Tamsel {

void Dialogs::Progress(UiContext& context, QWidget* owner, DialogWindow& window, const std::string& id,
    const std::string& title, UZiver* status, std::function<void()> cancel)
{
    // A styled text draws one line: a status longer than the dialog is cut, whole in its tooltip.
    QWidget* bar = DesignKit::ProgressBar(context);
    bar->setVisible(false);
    auto* content = new QWidget;
    auto* stack = StackLayout(content, {}, 10);
    stack->addWidget(status);
    stack->addWidget(bar);
    // The bar shows exactly while the status holds a count.
    new ZiverTextFollow(content, status, [bar](const QString& text) {
        const std::optional<double> share = Dialogs::ProgressShare(text);
        bar->setVisible(share.has_value());
        DesignKit::SetProgress(bar, share.value_or(0));
    });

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
