// The pieces a data card is made of: its frame, headings, paragraphs of plain and bold runs, the
// value box, error lines, verdicts and a marking code's parts.
#pragma once

#include "appcore/datapanel/DataCard.h"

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
QWidget* Paragraph(UiContext& context, const std::vector<PanelTexts::CardRun>& runs);
// A result line with its icon, in the ok or error tokens.
QWidget* Verdict(UiContext& context, const PanelTexts::CardVerdict& verdict);
// The printed value in a monospace face on the field colour, as the value box shows it.
QWidget* ValueBox(UiContext& context, const QString& shown);
QWidget* ErrorLine(UiContext& context, const QString& text);
// One row per GS1 part: "(AI)", its title, its length and a check mark.
QWidget* CodeParts(UiContext& context, const std::vector<PanelTexts::CodePart>& parts);

}

}
