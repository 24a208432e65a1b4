// Windows whose height follows their content.
#include "toolkit/dialogs/Dialogs.h"

#include <QEvent>
#include <QLayout>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace Tamsel {
namespace {

// Owned by the window.
class ContentHeightWatch final : public QObject {
public:
    explicit ContentHeightWatch(QWidget& window)
        : QObject(&window), window_(window)
    {
        window_.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Polished before it is shown (AdditionalWindows), the window opens at its height and is
        // centred at it; fitted again when it shows, in case polishing left the content short.
        if (event->type() == QEvent::Polish || event->type() == QEvent::Show) {
            Fit();
        } else if (event->type() == QEvent::LayoutRequest && window_.isVisible() && !queued_) {
            // After the layout has taken the change in, never inside it.
            queued_ = true;
            QTimer::singleShot(0, this, [this] {
                queued_ = false;
                Fit();
            });
        }
        return false;
    }

private:
    void Fit()
    {
        const QLayout* layout = window_.layout();
        if (!layout) {
            return;
        }
        const int width = window_.width();
        // The layout keeps inside the window's contents margins, which hold room for its own title bar.
        const QMargins margins = window_.contentsMargins();
        const int inner = width - margins.left() - margins.right();
        const int content = (layout->hasHeightForWidth() ? layout->heightForWidth(inner) : layout->sizeHint().height())
            + margins.top() + margins.bottom();
        const int highest = std::min(window_.maximumHeight(), Dialogs::WorkAreaRoom(window_));
        window_.resize(width, std::clamp(content, window_.minimumHeight(), std::max(highest, window_.minimumHeight())));
    }

    QWidget& window_;
    bool queued_ = false;
};

}

void Dialogs::HeightToContent(QWidget& window)
{
    window.setMinimumHeight(0);
    new ContentHeightWatch(window);
}

}
