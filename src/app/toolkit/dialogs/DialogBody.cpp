// The message body: an icon by kind beside the headline, explanation and details of a message.
#include "toolkit/dialogs/Dialogs.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/controls/ZiverTextFollow.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"

#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

namespace Tamsel {
namespace {

constexpr int BodyIconSize = 32;
constexpr int TextSize = 13;
constexpr int DetailsSize = 12;
constexpr int IconSpacing = 14;
constexpr int TextSpacing = 4;
constexpr int DetailsRadius = 6;

// The text starts empty; the follower set up in Body fills it.
DesignKit::TokenText* Wrapping(UiContext& context, const char* token, int size)
{
    auto* text = new DesignKit::TokenText(context, token, QString(), size);
    text->SetWrapping(true);
    return text;
}

// Any kind other than "error" and "warning" gets the information icon, so an unknown kind still
// shows one.
DesignKit::TokenIcon* KindIcon(UiContext& context, const std::string& kind)
{
    if (kind == "error") {
        return new DesignKit::TokenIcon(context, "validation-error", "ErrorIcon", BodyIconSize);
    }
    if (kind == "warning") {
        return new DesignKit::TokenIcon(context, "validation-warning", "WarnIcon", BodyIconSize);
    }
    return new DesignKit::TokenIcon(context, "info-outline", "Accent", BodyIconSize);
}

}

// Builds a widget without a parent, which the caller must place. The label must not be null: it is
// taken into the body's layout and stays the source of the message, so changing its text later
// updates the visible pieces.
QWidget* Dialogs::Body(UiContext& context, UZiver* label, const std::string& kind, const std::string& details)
{
    auto* body = new QWidget;
    body->setProperty("kind", QString::fromStdString(kind));
    // The toolkit's grid measures the wrapping texts at the width they get.
    auto* grid = new GridLayout(body);
    // The icon's column is fixed at 32 pixels and the star column takes the remaining width, which
    // is the width the texts wrap at.
    grid->SetColumns({GridLength::Pixels(BodyIconSize), GridLength::Star()});
    grid->SetColumnSpacing(IconSpacing);

    DesignKit::TokenIcon* icon = KindIcon(context, kind);
    icon->setObjectName("icon");
    icon->setFixedSize(BodyIconSize, BodyIconSize);
    grid->Add(icon, {0, 0}, {{}, ChildAlignment::Start, ChildAlignment::Start});

    auto* stack = new QWidget;
    auto* texts = StackLayout(stack, {}, TextSpacing);
    auto* headline = Wrapping(context, "Text", TextSize);
    headline->setObjectName("headline");
    headline->SetWeight(QFont::DemiBold);
    auto* explanation = Wrapping(context, "TextMuted", TextSize);
    explanation->setObjectName("explanation");
    auto* detailsText = Wrapping(context, "Text", DetailsSize);
    detailsText->setObjectName("details");
    auto* detailsBox = new QWidget;
    auto* detailsMargin = new QVBoxLayout(detailsBox);
    // The top margin belongs to detailsBox, not to the stack, so hiding the box for a message
    // without details removes the margin along with the frame.
    detailsMargin->setContentsMargins(0, 4, 0, 0);
    auto* detailsFrame = new DesignKit::TokenBox(context, "Hover", std::nullopt, DetailsRadius);
    detailsFrame->SetPadding(QMargins(10, 8, 10, 8));
    detailsFrame->SetChild(detailsText);
    detailsMargin->addWidget(detailsFrame);

    // The label only holds the text: never seen, never hit.
    label->setMaximumHeight(0);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* invisible = new QGraphicsOpacityEffect(label);
    invisible->setOpacity(0);
    label->setGraphicsEffect(invisible);

    texts->addWidget(headline);
    texts->addWidget(explanation);
    texts->addWidget(detailsBox);
    texts->addWidget(label);
    // These details come from the caller's argument and are fixed when the body is built. The ones
    // in detailsText are split out of the label's text and change with it.
    if (!details.empty()) {
        texts->addWidget(Details(context, details));
    }
    grid->Add(stack, {0, 1}, {{}, ChildAlignment::Stretch, ChildAlignment::Centre});
    // The label's text shows through the three pieces.
    new ZiverTextFollow(stack, label, [headline, explanation, detailsText, detailsBox](const QString& text) {
        const MessageParts parts = Dialogs::Split(text);
        headline->SetText(parts.Headline);
        // A piece without text is hidden and not just left empty, so the layout gives it neither
        // height nor spacing.
        headline->setVisible(!parts.Headline.isEmpty());
        explanation->SetText(parts.Explanation);
        explanation->setVisible(!parts.Explanation.isEmpty());
        detailsText->SetText(parts.Details);
        detailsBox->setVisible(!parts.Details.isEmpty());
    });
    return body;
}

}
