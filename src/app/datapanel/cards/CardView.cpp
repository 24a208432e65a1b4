// The controls of one data card, refilled in place for another row of the same card.
#include "datapanel/cards/CardView.h"

#include "datapanel/cards/Pager.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"

#include <QVBoxLayout>

#include <utility>

namespace Tamsel {
namespace {

// The controls a card is made of: those whose texts a refill sets, and the parts it shows as they are.
bool SameControls(const PanelTexts::DataCard& a, const PanelTexts::DataCard& b)
{
    // Texts compare by presence alone, because Refill can put new words into the same control.
    // Parts compares in full, because the view keeps no pointer to the code rows and can't refill
    // them. So an error going from "A" to "B" keeps the controls, while an error that disappears,
    // or any change in a code part, makes the card be built anew.
    return a.RowStepper == b.RowStepper && a.Paragraph.empty() == b.Paragraph.empty()
        && a.Error.has_value() == b.Error.has_value() && a.Value.has_value() == b.Value.has_value()
        && a.Parts == b.Parts && a.PartsError.has_value() == b.PartsError.has_value()
        && a.Verdict.has_value() == b.Verdict.has_value();
}

QString Shown(const std::string& text)
{
    return QString::fromStdString(text);
}

}

// Adds the blocks from top to bottom, each only when the card has it. A member pointer stays null
// for an absent block, and Refill relies on that null to know which controls it has to set.
CardView::CardView(UiContext& context, const PanelTexts::DataCard& card, const std::optional<QString>& caption,
    std::function<void(std::int32_t step)> step)
    : step_(std::move(step)), shown_(card)
{
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    if (card.RowStepper) {
        stack->addWidget(RowStepper(context, caption.value_or(QString())));
    }
    stack->addWidget(CardControls::CardZiver(context, QStringLiteral("Источник данных"), false));
    if (!card.Paragraph.empty()) {
        paragraph_ = CardControls::Paragraph(context, card.Paragraph);
        stack->addWidget(paragraph_);
    }
    if (card.Error) {
        error_ = CardControls::ErrorLine(context, Shown(*card.Error));
        stack->addWidget(error_);
    }
    // Of the value box only the text is kept, as that alone changes from row to row.
    if (card.Value) {
        stack->addWidget(CardControls::CardZiver(context, QStringLiteral("Значение для печати"), true));
        const CardControls::ValueBox box = CardControls::MakeValueBox(context, Shown(PanelTexts::ShownValue(*card.Value)));
        value_ = box.Text;
        stack->addWidget(box.Box);
    }
    if (card.Parts) {
        stack->addWidget(CardControls::CodeParts(context, *card.Parts));
    }
    if (card.PartsError) {
        partsError_ = CardControls::ErrorLine(context, Shown(*card.PartsError));
        stack->addWidget(partsError_);
    }
    if (card.Verdict) {
        verdict_ = CardControls::Verdict(context, *card.Verdict);
        stack->addWidget(verdict_.Line);
    }
    // box_ is a guarded pointer: it turns null when whoever placed the card deletes it, and Refill
    // then refuses before touching the plain child pointers.
    box_ = CardControls::CardBox(context, content);
}

QWidget* CardView::RowStepper(UiContext& context, const QString& caption)
{
    // Both arrows use the right chevron, and a negative step mirrors it into the left one. The
    // click reads step_ through this view, so the view must live as long as its arrows can be
    // clicked.
    const auto arrow = [&](const char* id, const char* text, std::int32_t step) {
        UButton* button = context.Button(id, QString::fromUtf8(text), [this, step] { step_(step); }, "chevron-right", "icon");
        button->setFixedSize(20, 20);
        button->MirrorIcon = step < 0;
        button->setToolTip(QString::fromUtf8(text));
        return button;
    };
    UButton* previous = arrow("editor.property.data.previous", "Предыдущая строка", -1);
    UButton* next = arrow("editor.property.data.next", "Следующая строка", +1);
    caption_ = new DesignKit::TokenText(context, "TextMuted", caption, 12);
    caption_->setMaximumWidth(220);
    QWidget* pager = Pager(previous, caption_, next);
    pager->setContentsMargins(0, 0, 0, 8);
    return pager;
}

bool CardView::Refill(const PanelTexts::DataCard& card, const std::optional<QString>& caption)
{
    // Checked before any control is touched, so a false leaves the old card whole. It also
    // guarantees that each optional read below has a value wherever its control exists.
    if (!box_ || !SameControls(card, shown_)) {
        return false;
    }
    if (caption_ != nullptr) {
        caption_->SetText(caption.value_or(QString()));
    }
    if (paragraph_ != nullptr && card.Paragraph != shown_.Paragraph) {
        CardControls::SetParagraph(*paragraph_, card.Paragraph);
    }
    if (error_ != nullptr) {
        error_->SetText(Shown(*card.Error));
    }
    if (value_ != nullptr) {
        value_->SetText(Shown(PanelTexts::ShownValue(*card.Value)));
    }
    if (partsError_ != nullptr) {
        partsError_->SetText(Shown(*card.PartsError));
    }
    // Compared with the card shown first, as the paragraph is, so an unchanged verdict isn't set
    // again.
    if (verdict_.Line != nullptr && card.Verdict != shown_.Verdict) {
        CardControls::SetVerdict(verdict_, *card.Verdict);
    }
    // Stored last, since the comparisons above need the previous card.
    shown_ = card;
    return true;
}

}
