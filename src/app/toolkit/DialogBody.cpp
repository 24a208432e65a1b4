// The message body: an icon by kind beside the headline, explanation and details of a message.
#include "toolkit/Dialogs.h"

#include "toolkit/DesignTokens.h"
#include "toolkit/DialogText.h"
#include "toolkit/UZiver.h"
#include "toolkit/UiContext.h"

#include <QEvent>
#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace Tamsel {
namespace {

constexpr int IconSize = 32;
constexpr int TextSize = 13;
constexpr int DetailsSize = 12;
constexpr int IconSpacing = 14;
constexpr int TextSpacing = 4;

// A round badge in the kind's colour with its sign; stands in until the vector icons exist.
QPixmap KindIcon(const std::string& theme, const std::string& kind)
{
    const std::string_view token = kind == "error" ? "ErrorIcon" : kind == "warning" ? "WarnIcon" : "Accent";
    QPixmap icon(IconSize, IconSize);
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
    MessagePieces(QWidget* stack, UZiver* label, QLabel* headline, QLabel* explanation, QLabel* details,
        QWidget* detailsBox)
        : QObject(stack), label_(label), headline_(headline), explanation_(explanation), details_(details),
          detailsBox_(detailsBox)
    {
        Show();
        stack->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest && label_->Text() != shown_) {
            Show();
        }
        return false;
    }

private:
    void Show()
    {
        shown_ = label_->Text();
        const MessageParts parts = Dialogs::Split(shown_);
        headline_->setText(parts.Headline);
        headline_->setVisible(!parts.Headline.isEmpty());
        explanation_->setText(parts.Explanation);
        explanation_->setVisible(!parts.Explanation.isEmpty());
        details_->setText(parts.Details);
        detailsBox_->setVisible(!parts.Details.isEmpty());
    }

    UZiver* label_;
    QLabel* headline_;
    QLabel* explanation_;
    QLabel* details_;
    QWidget* detailsBox_;
    QString shown_;
};

}

QWidget* Dialogs::Body(UiContext& context, UZiver* label, const std::string& kind, const std::string& details)
{
    const std::string& theme = context.Styles().Theme();
    auto* body = new QWidget;
    body->setProperty("kind", QString::fromStdString(kind));
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(IconSpacing);
    grid->setColumnMinimumWidth(0, IconSize);
    grid->setColumnStretch(1, 1);
    grid->setAlignment(Qt::AlignTop);

    auto* icon = new QLabel;
    icon->setObjectName("icon");
    icon->setFixedSize(IconSize, IconSize);
    icon->setPixmap(KindIcon(theme, kind));
    grid->addWidget(icon, 0, 0, Qt::AlignTop);

    auto* stack = new QWidget;
    auto* texts = new QVBoxLayout(stack);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(TextSpacing);
    auto* headline = TokenText(theme, "Text", TextSize);
    headline->setObjectName("headline");
    QFont bold = headline->font();
    bold.setWeight(QFont::DemiBold);
    headline->setFont(bold);
    auto* explanation = TokenText(theme, "TextMuted", TextSize);
    explanation->setObjectName("explanation");
    auto* detailsText = TokenText(theme, "Text", DetailsSize);
    detailsText->setObjectName("details");
    auto* detailsBox = new QWidget;
    auto* detailsMargin = new QVBoxLayout(detailsBox);
    detailsMargin->setContentsMargins(0, 4, 0, 0);
    detailsMargin->addWidget(TokenBox(theme, "Hover", detailsText, QMargins(10, 8, 10, 8)));

    // The label only holds the text: never seen, never hit.
    label->setMaximumHeight(0);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);

    texts->addWidget(headline);
    texts->addWidget(explanation);
    texts->addWidget(detailsBox);
    texts->addWidget(label);
    if (!details.empty()) {
        texts->addWidget(Details(context, details));
    }
    grid->addWidget(stack, 0, 1, Qt::AlignVCenter);
    new MessagePieces(stack, label, headline, explanation, detailsText, detailsBox);
    return body;
}

}
