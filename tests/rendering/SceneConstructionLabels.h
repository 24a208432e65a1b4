// Three labels as users make them: a 58 × 40 mm product label, a 100 × 150 mm shipping label and a
// label in Chinese.
#pragma once

#include "SceneConstructionTestSupport.h"

#include <string>

namespace ConstructionTests::Labels {

// Builds three label documents as JSON, each returned as a fresh value that a test can render,
// read back or edit. Positions and sizes are in millimetres, font sizes in points. Element numbers
// must stay unique within a label, because the rendering test looks up ink boxes by element id.
// That test also holds the ink of each text to its frame, so a longer text or a larger font may
// need a larger frame.
inline Json Styled(Json element, double sizePt, const std::string& face, const std::string& alignment = "left")
{
    element["fontSizePt"] = sizePt;
    element["fontName"] = face;
    // The flag follows the face: "Inter-SemiBold" sets it, while "Inter-Medium" and
    // "Inter-Regular" leave it false.
    element["bold"] = face == "Inter-SemiBold";
    element["horizontalAlignment"] = alignment;
    return element;
}

inline Json Rule(int n, double x, double y, double width, double lineWidthMM = 0.3)
{
    Json line = Element(n, "line", x, y, width, 0);
    line["lineWidthMM"] = lineWidthMM;
    return line;
}

inline Json Product()
{
    Json fill = Element(1, "ziverFill", 0, 0, 58, 40);
    fill["fill"] = Colour(1, 1, 1, 1);
    Json code = BarcodeElement(7, "ean13", "4607001234562", 2, 26.2, 34, 13.5);
    // This carries the EAN-13 number with a zero in front. The brackets only set off the
    // identifiers and are absent from the text read back.
    Json marking = BarcodeElement(8, "gs1DataMatrix", "(01)04607001234562(21)5Jk7mN2q(93)Ab1c", 38, 15, 18, 18);
    marking["showHumanReadable"] = false;
    return With(Document(58, 40),
                {fill, Styled(TextElement(2, "Молоко «Деревенское» 3,2 %", 2, 1.5, 54, 8), 10, "Inter-SemiBold", "center"),
                 Rule(3, 2, 10.5, 54), Styled(TextElement(4, "Цена за 1 шт.", 2, 12, 34, 4), 7, "Inter-Regular"),
                 Styled(TextElement(5, "89,90 ₽", 2, 14, 34, 9), 20, "Inter-SemiBold"),
                 Styled(TextElement(6, "Годен до 12.05.2025 · 0,9 л", 2, 23, 34, 3.2), 6, "Inter-Regular"), code,
                 marking});
}

inline Json Shipping()
{
    Json frame = Element(1, "rectangle", 2, 2, 96, 146);
    frame["lineWidthMM"] = 0.5;
    Json fragile = Element(12, "rectangle", 45, 128, 50, 15);
    fragile["strokeStyle"] = "dashed";
    fragile["lineWidthMM"] = 0.6;
    for (const char* corner : {"cornerTopLeftMM", "cornerTopRightMM", "cornerBottomRightMM", "cornerBottomLeftMM"}) {
        fragile[corner] = 2;
    }
    // The text takes the same frame as the dashed box, so centring it both ways puts it in the
    // middle of the box.
    Json fragileText = Styled(TextElement(13, "ХРУПКОЕ", 45, 128, 50, 15), 18, "Inter-SemiBold", "center");
    fragileText["verticalAlignment"] = "middle";
    // The last digit is the check digit: 3 × 25 + 26 = 101, and 9 more makes 110. The symbol reads
    // back as Code128 with "00" in front.
    Json sscc = BarcodeElement(8, "sscc18", "376104250021234569", 8, 66, 84, 28);
    sscc["fontSizePt"] = 10;
    return With(
        Document(100, 150),
        {frame, Styled(TextElement(2, "ОТПРАВИТЕЛЬ", 5, 5, 90, 4), 7, "Inter-SemiBold"),
         Styled(TextElement(3, "ООО «Зивер Кворин»\nг. Москва, ул. Тверская, д. 7, офис 12\n+7 495 123-45-67", 5, 9, 90, 16),
                9, "Inter-Regular"),
         Rule(4, 2, 27, 96), Styled(TextElement(5, "ПОЛУЧАТЕЛЬ", 5, 29, 90, 4), 7, "Inter-SemiBold"),
         Styled(TextElement(6,
                            "Иванов Иван Иванович\n620014, г. Екатеринбург, ул. Малышева, д. 51, кв. 8\n+7 912 000-11-22",
                            5, 33, 90, 26),
                11, "Inter-Medium"),
         Rule(7, 2, 62, 96), sscc, Rule(9, 2, 97, 96),
         BarcodeElement(10, "qr", "https://track.example.ru/RU123456789", 6, 101, 34, 34),
         Styled(TextElement(11, "Вес: 2,35 кг\nМест: 1 из 1\nЗаказ № 10045", 45, 102, 50, 24), 12, "Inter-Regular"),
         fragile, fragileText});
}

inline Json Chinese()
{
    // The font test counts these characters: 4 in the title, then 6, 5 and 6 in the detail lines,
    // so new wording needs a new count there.
    return With(Document(60, 40),
                {Styled(TextElement(1, "绿茶饮料", 2, 2, 56, 8), 16, "Inter-SemiBold", "center"),
                 Styled(TextElement(2, "净含量：500毫升\n生产日期：2025-01-15\n保质期：12个月", 2, 11, 36, 14), 7,
                        "Inter-Regular"),
                 BarcodeElement(3, "ean13", "6901234567892", 2, 26, 34, 13),
                 BarcodeElement(4, "qr", "绿茶 500毫升 批号A1", 40, 12, 18, 18)});
}

}
