// A wrapped paragraph's kept heights are QLabel's own and follow every change of text and font.
#include "toolkit/controls/WrappedParagraph.h"

#include <QFont>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using Tamsel::WrappedParagraph;

// What a plain QLabel with the same text and font answers.
int LabelHeight(const QString& html, const QFont& font, int width)
{
    // A fresh label on each call has no earlier text, font or measurement to carry over, so its
    // answer can serve as the reference for a paragraph that keeps its heights.
    QLabel label;
    label.setTextFormat(Qt::RichText);
    label.setWordWrap(true);
    label.setFont(font);
    label.setText(html);
    return label.heightForWidth(width);
}

TEST(WrappedParagraphTest, KeptHeightsFollowTheTextAndTheFont)
{
    const QString shortText = QStringLiteral("Столбец <span style=\"font-weight:600\">Название</span>");
    const QString longText = shortText + QStringLiteral(" из таблицы «Товары — Лист1», строка за строкой, пока таблица подключена");
    WrappedParagraph paragraph;
    QFont font = paragraph.font();
    font.setPixelSize(12);
    paragraph.setFont(font);
    paragraph.SetHtml(shortText);
    // Width 80 comes twice with 240 between, so the second request for 80 can be met from a kept
    // height, which must still match a fresh label.
    for (const int width : {80, 240, 80}) {
        EXPECT_EQ(paragraph.heightForWidth(width), LabelHeight(shortText, font, width)) << width;
    }

    paragraph.SetHtml(longText);
    EXPECT_EQ(paragraph.heightForWidth(80), LabelHeight(longText, font, 80));
    // Without this line the equality above could also hold for a stale height, if both texts
    // happened to wrap to equally many lines.
    EXPECT_GT(paragraph.heightForWidth(80), LabelHeight(shortText, font, 80)) << "the longer text wraps to more lines";

    font.setPixelSize(24);
    paragraph.setFont(font);
    EXPECT_EQ(paragraph.heightForWidth(80), LabelHeight(longText, font, 80)) << "a larger font is measured anew";
}

}
