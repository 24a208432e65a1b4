// The list row of the kit: a self-drawn row button whose content is drawn by token controls.
#include "toolkit/kit/DesignKit.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Tamsel {

// Builds a row by laying an icon, a title and a subtitle with an optional dot over a button from
// the context, which supplies the action and the selected state. The content's colours are picked
// from the selected flag once, while building, so a later SetSelected on the button does not
// recolour them.
UButton* DesignKit::ListRow(UiContext& context, const std::string& id, const std::string& icon, const QString& title,
    const QString& subtitle, std::function<void()> action, bool selected, const std::optional<std::string>& dotToken)
{
    UButton* row = context.Button(id, title, std::move(action), std::nullopt, "row", "contentRow", 52);
    row->setToolTip(QString());
    // The heading below draws the title, so the button's own caption would show it twice.
    row->ShowCaption = false;
    row->SetSelected(selected);
    row->StretchWidth = true;
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* content = new QWidget;
    // Mouse events pass through the content and its children to the button beneath; otherwise
    // clicks on the texts would not reach it.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* grid = new GridLayout(content);
    grid->SetColumns("20,*");
    grid->SetColumnSpacing(10);
    grid->Add(new TokenIcon(context, icon, selected ? "SoftText" : "Icon", 20), {0, 0},
        {{}, ChildAlignment::Stretch, ChildAlignment::Centre});

    auto* texts = new QWidget;
    auto* lines = StackLayout(texts, {}, 2);
    auto* heading = new TokenText(context, selected ? "SoftText" : "Text", title, 13);
    heading->SetWeight(400);
    lines->addWidget(heading);
    auto* below = new QHBoxLayout;
    below->setContentsMargins(0, 0, 0, 0);
    below->setSpacing(6);
    if (dotToken) {
        below->addWidget(new Dot(context, *dotToken), 0, Qt::AlignVCenter);
    }
    // The stretch of 1 gives the subtitle the width the dot leaves.
    below->addWidget(new TokenText(context, selected ? "SoftText" : "TextMuted", subtitle, 12), 1);
    lines->addLayout(below);
    grid->Add(texts, {0, 1}, {{}, ChildAlignment::Stretch, ChildAlignment::Centre});

    auto* place = new GridLayout(row);
    place->Add(content, {}, {QMargins(14, 6, 4, 6)});
    return row;
}

}
