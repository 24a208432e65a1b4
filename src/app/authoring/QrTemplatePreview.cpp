// The QR template dialog's preview column and what it shows for a text.
#include "authoring/QrTemplatePreview.h"

#include "authoring/QrCodeCanvas.h"
#include "core/text/Utf16.h"
#include "localization/UiLanguage.h"
#include "toolkit/layouts/GridLayout.h"

namespace Tamsel {
namespace {

// Lays out the preview column and switches what its desk shows. The code and the two boxes that
// replace it lie in one grid cell inside a shared frame, and Show sets their visibility from the
// text and the symbol. Awaiting changes only the caption and the pending flag, so the previous
// picture stays until Show brings the new result and clears the flag.
constexpr double PreviewDeskRadius = 8;
constexpr int PreviewDeskPadding = 20;
constexpr int CodeFramePadding = 10;
constexpr double StandInRadius = 4;
constexpr int PayloadLines = 6;

QString PreviewText(const char* text) { return QString::fromStdString(UiLanguage::Text(text)); }

// A box in place of the code: the message centred on the box's colours.
DesignKit::TokenBox* StandIn(UiContext& context, const char* fill, const char* line, const char* textToken,
    const char* text)
{
    auto* box = new DesignKit::TokenBox(context, fill, std::string(line), StandInRadius);
    box->setFixedSize(QrTemplatePreview::CodeSide, QrTemplatePreview::CodeSide);
    auto* message = new DesignKit::TokenText(context, textToken, PreviewText(text), 12);
    message->SetWeight(600);
    message->SetWrapping(true);
    message->SetAlignment(Qt::AlignHCenter);
    box->SetPadding(QMargins(8, 8, 8, 8));
    box->SetChild(message, Qt::AlignVCenter);
    return box;
}

}

QrTemplatePreview::QrTemplatePreview(UiContext& context)
{
    auto* grid = new GridLayout(this);
    // The last row takes the spare height, which keeps the heading, desk and caption together at
    // the top.
    grid->SetRows("Auto,Auto,Auto,*");
    auto* heading = new DesignKit::TokenText(context, "TextMuted", PreviewText("Как будет выглядеть"), 13);
    grid->Add(heading, {0, 0}, {QMargins(20, 16, 20, 12)});

    auto* desk = new DesignKit::TokenBox(context, "Desk", std::nullopt, PreviewDeskRadius);
    desk->SetPadding(QMargins(PreviewDeskPadding, PreviewDeskPadding, PreviewDeskPadding, PreviewDeskPadding));
    // Layers also sets code_, empty_, error_ and frame_, which Show uses without a null check, so
    // it has to run in the constructor.
    desk->SetChild(Layers(context), Qt::AlignCenter);
    grid->Add(desk, {1, 0}, {QMargins(20, 0, 20, 0)});

    payload_ = new DesignKit::TokenText(context, "TextMuted", QString(), 11);
    payload_->setObjectName(QStringLiteral("qr-template.payload"));
    payload_->SetWrapping(true);
    payload_->SetMaxLines(PayloadLines);
    grid->Add(payload_, {2, 0}, {QMargins(20, 10, 20, 0)});
}

QWidget* QrTemplatePreview::Layers(UiContext& context)
{
    code_ = new QrCodeCanvas(CodeSide);
    empty_ = StandIn(context, "Field", "FieldLine", "TextMuted", "Нет данных");
    error_ = StandIn(context, "ErrorBack", "ErrorIcon", "ErrorText", "Не помещается");
    auto* layers = new QWidget;
    auto* stack = new GridLayout(layers);
    // No cell is named, so the three widgets share one and lie over each other.
    for (QWidget* layer : {static_cast<QWidget*>(code_), static_cast<QWidget*>(empty_), static_cast<QWidget*>(error_)}) {
        stack->Add(layer);
        // Until the first text is shown.
        layer->hide();
    }
    frame_ = new RoundedBox;
    frame_->SetPadding(QMargins(CodeFramePadding, CodeFramePadding, CodeFramePadding, CodeFramePadding));
    frame_->SetChild(layers, Qt::AlignCenter);
    return frame_;
}

void QrTemplatePreview::Awaiting(const std::string& text)
{
    pending_ = true;
    payload_->SetText(Payload(text));
}

void QrTemplatePreview::Show(const std::string& text, const std::optional<BarcodeRecord>& symbol)
{
    pending_ = false;
    code_->SetSymbol(symbol);
    payload_->SetText(Payload(text));
    // With no symbol, the text "" shows the empty box and "abc" shows the error box. A symbol
    // hides the error box whatever the text is.
    code_->setVisible(symbol.has_value());
    empty_->setVisible(text.empty());
    error_->setVisible(!text.empty() && !symbol);
    // Without a symbol the frame turns transparent, so the box in place of the code has no white
    // border on the desk.
    frame_->SetColours(symbol ? QColor(Qt::white) : QColor(Qt::transparent), std::nullopt);
}

QString QrTemplatePreview::Payload(const std::string& text)
{
    // The limit counts UTF-16 units, not the bytes of the string: a character outside the basic
    // plane takes two. A text of 300 units is shown whole; one of 301 is cut to its first 300 and
    // gets the "…".
    if (Orvane::Core::Utf16::Length(text) <= PayloadLimit) {
        return QString::fromStdString(text);
    }
    return QString::fromStdString(Orvane::Core::Utf16::Prefix(text, PayloadLimit)) + QStringLiteral("…");
}

}
