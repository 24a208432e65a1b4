// The message body: an icon by kind beside the headline, explanation and details of a message.
#include "toolkit/Dialogs.h"

#include "toolkit/DesignTokens.h"
#include "toolkit/GridLayout.h"
#include "toolkit/DesignKit.h"
#include "toolkit/UiContext.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace Tamsel {
namespace {

// Builds the content of a message window around a caller's label. Body lays out the icon and a
// column of texts, puts the label into that column without height, and leaves a MessagePieces
// object to split the label's text into headline, explanation and details. A later change of the
// label's text reaches the stack as a layout request, on which the pieces are filled again.
// Details given separately go into a collapsible block that is built once and does not follow the
// label.
constexpr int IconSize = 32;
constexpr int TextSize = 13;
constexpr int DetailsSize = 12;
constexpr int IconSpacing = 14;
constexpr int TextSpacing = 4;
constexpr int DetailsRadius = 6;

DesignKit::TokenText* Wrapping(UiContext& context, const char* token, int size)
{
    auto* text = new DesignKit::TokenText(context, token, QString(), size);
    text->SetWrapping(true);
    return text;
}

// A round badge in the kind's colour with its sign; stands in until the vector icons exist.
QPixmap KindIcon(const std::string& theme, const std::string& kind)
{
    // An unlisted kind takes the accent colour here but the exclamation mark below, since only
    // "info" gets the "i".
    const std::string_view token = kind == "error" ? "ErrorIcon" : kind == "warning" ? "WarnIcon" : "Accent";
    QPixmap icon(IconSize, IconSize);
    // A new pixmap holds undefined pixels, so the corners outside the circle have to be cleared
    // first.
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QString::fromStdString(DesignTokens::Hex(token, theme))));
    painter.drawEllipse(QRectF(1, 1, IconSize - 2, IconSize - 2));
    QFont font = painter.font();
    font.setPixelSize(20);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, IconSize, IconSize), Qt::AlignCenter, kind == "info" ? "i" : "!");
    return icon;
}

// Shows the label's text through the three pieces, again whenever the label's text changes (its
// parent then asks for a new layout).
class MessagePieces final : public QObject {
public:
    MessagePieces(QWidget* stack, QLabel* label, TruncatingText* headline, TruncatingText* explanation,
        TruncatingText* details, QWidget* detailsBox)
        : QObject(stack), label_(label), headline_(headline), explanation_(explanation), details_(details),
          detailsBox_(detailsBox)
    {
        // Filled once by hand, as the filter answers only to later changes.
        Show();
        stack->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Layout requests come for many reasons, the pieces' own changes among them; comparing
        // with the text last shown keeps Show from setting itself off again and again.
        if (event->type() == QEvent::LayoutRequest && label_->text() != shown_) {
            Show();
        }
        // The event goes on to the stack, whose layout still has to act on it.
        return false;
    }

private:
    void Show()
    {
        shown_ = label_->text();
        const MessageParts parts = Dialogs::Split(shown_);
        headline_->SetText(parts.Headline);
        headline_->setVisible(!parts.Headline.isEmpty());
        explanation_->SetText(parts.Explanation);
        explanation_->setVisible(!parts.Explanation.isEmpty());
        details_->SetText(parts.Details);
        // The whole box is hidden, so that its top margin and padding go with the text.
        detailsBox_->setVisible(!parts.Details.isEmpty());
    }

    QLabel* label_;
    TruncatingText* headline_;
    TruncatingText* explanation_;
    TruncatingText* details_;
    QWidget* detailsBox_;
    QString shown_;
};

}

QWidget* Dialogs::Body(UiContext& context, QLabel* label, const std::string& kind, const std::string& details)
{
    const std::string& theme = context.Styles().Theme();
    auto* body = new QWidget;
    body->setProperty("kind", QString::fromStdString(kind));
    // The toolkit's grid measures the wrapping texts at the width they get.
    auto* grid = new GridLayout(body);
    grid->SetColumns({GridLength::Pixels(IconSize), GridLength::Star()});
    grid->SetColumnSpacing(IconSpacing);

    auto* icon = new QLabel;
    icon->setObjectName("icon");
    icon->setFixedSize(IconSize, IconSize);
    icon->setPixmap(KindIcon(theme, kind));
    grid->Add(icon, {0, 0}, {{}, ChildAlignment::Start, ChildAlignment::Start});

    auto* stack = new QWidget;
    auto* texts = new QVBoxLayout(stack);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(TextSpacing);
    auto* headline = Wrapping(context, "Text", TextSize);
    headline->setObjectName("headline");
    headline->SetWeight(QFont::DemiBold);
    auto* explanation = Wrapping(context, "TextMuted", TextSize);
    explanation->setObjectName("explanation");
    auto* detailsText = Wrapping(context, "Text", DetailsSize);
    detailsText->setObjectName("details");
    auto* detailsBox = new QWidget;
    auto* detailsMargin = new QVBoxLayout(detailsBox);
    detailsMargin->setContentsMargins(0, 4, 0, 0);
    auto* detailsFrame = new DesignKit::TokenBox(context, "Hover", std::nullopt, DetailsRadius);
    detailsFrame->SetPadding(QMargins(10, 8, 10, 8));
    detailsFrame->SetChild(detailsText);
    detailsMargin->addWidget(detailsFrame);

    // The label only holds the text: never seen, never hit.
    label->setWordWrap(true);
    // Given no height instead of being hidden, because a hidden widget does not ask its parent for
    // a new layout and the pieces would miss text changes.
    label->setMaximumHeight(0);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);

    texts->addWidget(headline);
    texts->addWidget(explanation);
    texts->addWidget(detailsBox);
    texts->addWidget(label);
    if (!details.empty()) {
        texts->addWidget(Details(context, details));
    }
    grid->Add(stack, {0, 1}, {{}, ChildAlignment::Stretch, ChildAlignment::Centre});
    // Owned by the stack and so gone with it; made last because its constructor already fills the
    // pieces and shows or hides them.
    new MessagePieces(stack, label, headline, explanation, detailsText, detailsBox);
    return body;
}

}
