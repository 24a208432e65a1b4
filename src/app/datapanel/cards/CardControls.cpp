// The pieces a data card is made of.
#include "datapanel/cards/CardControls.h"

#include "toolkit/colours/DesignTokens.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/layouts/GridLayout.h"

#include <QFont>
#include <QPalette>

namespace Tamsel::CardControls {
namespace {

// DejaVu Sans Mono is on every machine the program installs on (fonts-dejavu-core).
void MonospaceFace(QWidget& text)
{
    QFont font = text.font();
    font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    // The hint steers the font choice to another fixed-width face if neither family is found.
    font.setStyleHint(QFont::Monospace);
    text.setFont(font);
}

DesignKit::TokenText* CardText(UiContext& context, const char* token, const QString& text, bool wrap)
{
    auto* shown = new DesignKit::TokenText(context, token, text, 12);
    shown->SetWrapping(wrap);
    return shown;
}

}

QWidget* CardBox(UiContext& context, QWidget* content)
{
    auto* box = new DesignKit::TokenBox(context, "Stripe", std::string("Line"), 6);
    box->SetPadding(QMargins(10, 10, 10, 8));
    // The margins lie outside the border: of two stacked cards, the upper gives 10 below and the
    // lower 2 above, 12 between them.
    box->SetMargin(QMargins(0, 2, 0, 10));
    box->SetChild(content);
    return box;
}

QWidget* CardZiver(UiContext& context, const QString& text, bool gap)
{
    auto* heading = new DesignKit::TokenText(context, "TextMuted", text, 12);
    // With a gap the heading stands 8 off what comes before it; without one it only keeps 2 from
    // what follows.
    heading->setContentsMargins(gap ? QMargins(0, 8, 0, 0) : QMargins(0, 0, 0, 2));
    return heading;
}

WrappedParagraph* Paragraph(UiContext& context, const std::vector<PanelTexts::CardRun>& runs)
{
    auto* paragraph = new WrappedParagraph;
    // The text goes through SetParagraph, the same way a later change does, so first and updated
    // texts are formatted alike.
    SetParagraph(*paragraph, runs);
    QFont font = paragraph->font();
    font.setPixelSize(12);
    paragraph->setFont(font);
    // The cards are rebuilt on a theme change, so the colour is read once.
    QPalette palette = paragraph->palette();
    palette.setColor(QPalette::WindowText, QColor(QString::fromStdString(DesignTokens::Hex("Text", DesignKit::Theme(context)))));
    paragraph->setPalette(palette);
    return paragraph;
}

void SetParagraph(WrappedParagraph& paragraph, const std::vector<PanelTexts::CardRun>& runs)
{
    // The whole text is built anew and replaces the old one; no runs give an empty paragraph.
    QString html;
    for (const PanelTexts::CardRun& run : runs) {
        // Escaped before any markup is added, because the runs carry plain text: a bold run "a<b"
        // becomes a span around "a&lt;b" and shows as written instead of being read as a tag.
        const QString text = QString::fromStdString(run.Text).toHtmlEscaped();
        html += run.Bold ? QStringLiteral("<span style=\"font-weight:600\">%1</span>").arg(text) : text;
    }
    paragraph.SetHtml(html);
}

VerdictLine Verdict(UiContext& context, const PanelTexts::CardVerdict& verdict)
{
    // The parts are returned together so that the caller can place the line and later hand the
    // same parts to SetVerdict, without building a new line.
    VerdictLine parts;
    parts.Line = new QWidget;
    auto* grid = new GridLayout(parts.Line);
    // The first column is as wide as the 14-pixel icon, and a long verdict wraps in the second
    // without running under it.
    grid->SetColumns("14,*");
    grid->SetColumnSpacing(6);
    parts.Line->setContentsMargins(0, 6, 0, 0);
    // The success look is only a starting state; SetVerdict below sets icon, colours and text from
    // the real verdict before the line is returned.
    parts.Icon = new DesignKit::TokenIcon(context, "validation-success", "OkIcon", 14);
    grid->Add(parts.Icon, {.Column = 0}, {.Margins = QMargins(0, 1, 0, 0), .Vertical = ChildAlignment::Start});
    parts.Text = CardText(context, "OkText", QString(), true);
    grid->Add(parts.Text, {.Column = 1});
    SetVerdict(parts, verdict);
    return parts;
}

void SetVerdict(const VerdictLine& line, const PanelTexts::CardVerdict& verdict)
{
    // Icon, icon colour and text colour all follow Passed and must change together, or a failed
    // verdict could keep a green part from an earlier one.
    line.Icon->SetIcon(verdict.Passed ? "validation-success" : "validation-error", verdict.Passed ? "OkIcon" : "ErrorIcon");
    line.Text->SetToken(verdict.Passed ? "OkText" : "ErrorText");
    line.Text->SetText(QString::fromStdString(verdict.Text));
}

ValueBox MakeValueBox(UiContext& context, const QString& shown)
{
    auto* box = new DesignKit::TokenBox(context, "Field", std::string("Line"), 6);
    box->SetPadding(QMargins(8, 6, 8, 6));
    box->SetMargin(QMargins(0, 4, 0, 0));
    auto* value = CardText(context, "Text", shown, true);
    MonospaceFace(*value);
    box->SetChild(value);
    // The box is for the layout, the text for changing the value later; the box holds the text as
    // its child.
    return {box, value};
}

DesignKit::TokenText* ErrorLine(UiContext& context, const QString& text)
{
    return CardText(context, "ErrorText", text, true);
}

QWidget* CodeParts(UiContext& context, const std::vector<PanelTexts::CodePart>& parts)
{
    auto* table = new QWidget;
    table->setContentsMargins(0, 6, 0, 0);
    auto* grid = new GridLayout(table);
    grid->SetColumns("30,*,Auto,16");
    // One automatic row for each part, matching the loop below; without parts the grid stays
    // empty.
    grid->SetRows(std::vector<GridLength>(parts.size(), GridLength::Auto()));
    grid->SetColumnSpacing(6);
    grid->SetRowSpacing(3);
    for (int row = 0; row < static_cast<int>(parts.size()); ++row) {
        const PanelTexts::CodePart& part = parts[static_cast<std::size_t>(row)];
        // The identifier is put in brackets here, so "01" shows as (01); the part itself must come
        // without them.
        auto* ai = CardText(context, "TextMuted", QStringLiteral("(%1)").arg(QString::fromStdString(part.Ai)), false);
        MonospaceFace(*ai);
        grid->Add(ai, {.Row = row, .Column = 0});
        grid->Add(CardText(context, "Text", QString::fromStdString(part.Title), false), {.Row = row, .Column = 1});
        auto* length = CardText(context, "TextMuted", QString::fromStdString(part.Length), false);
        // Aligned right so that the lengths of all rows end at the same edge, next to the icon
        // column.
        length->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->Add(length, {.Row = row, .Column = 2});
        // The success icon is the same in each row and does not depend on the part; nothing here
        // checks it, so the parts must come from a code already judged.
        grid->Add(new DesignKit::TokenIcon(context, "validation-success", "OkIcon", 14), {.Row = row, .Column = 3},
            {.Vertical = ChildAlignment::Centre});
    }
    return table;
}

}
