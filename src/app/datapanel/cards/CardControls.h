// The pieces a data card is made of: its frame, headings, paragraphs of plain and bold runs, the
// value box, error lines, verdicts and a marking code's parts.
#pragma once

#include "appcore/datapanel/DataCard.h"

#include "toolkit/controls/WrappedParagraph.h"
#include "toolkit/kit/DesignKit.h"

#include <QString>

#include <vector>

class QWidget;

namespace Tamsel {

class UiContext;

namespace CardControls {

// The card's frame ("Stripe" in a "Line" border) around its content.
QWidget* CardBox(UiContext& context, QWidget* content);
// A small muted heading, with room above it when `gap`.
QWidget* CardZiver(UiContext& context, const QString& text, bool gap);
// Wrapped text of plain and bold (600) runs.
WrappedParagraph* Paragraph(UiContext& context, const std::vector<PanelTexts::CardRun>& runs);
void SetParagraph(WrappedParagraph& paragraph, const std::vector<PanelTexts::CardRun>& runs);

// A result line with its icon, in the ok or error tokens; the icon and the text for SetVerdict.
struct VerdictLine {
    QWidget* Line = nullptr;
    DesignKit::TokenIcon* Icon = nullptr;
    DesignKit::TokenText* Text = nullptr;
};
VerdictLine Verdict(UiContext& context, const PanelTexts::CardVerdict& verdict);
void SetVerdict(const VerdictLine& line, const PanelTexts::CardVerdict& verdict);

// The printed value in a monospace face on the field colour, as the value box shows it.
struct ValueBox {
    QWidget* Box = nullptr;
    DesignKit::TokenText* Text = nullptr;
};
ValueBox MakeValueBox(UiContext& context, const QString& shown);
DesignKit::TokenText* ErrorLine(UiContext& context, const QString& text);
// One row per GS1 part: "(AI)", its title, its length and a check mark.
QWidget* CodeParts(UiContext& context, const std::vector<PanelTexts::CodePart>& parts);

}

}
