// The crowded label of the speed goals.
#include "support/ThousandElementLabel.h"

#include "support/EditorLabels.h"

#include <string>
#include <vector>

namespace TestSupport {

// Fills the grid row by row: 40 columns of 3.75 mm make the 150 mm width, and 1000 / 40 = 25 rows
// of 4 mm make the 100 mm height.
Json ThousandElementLabel()
{
    constexpr int columns = 40;
    constexpr double cellWidth = 3.75;
    constexpr double cellHeight = 4;
    std::vector<Json> elements;
    elements.reserve(1000);
    for (int n = 1; n <= 1000; ++n) {
        const double x = ((n - 1) % columns) * cellWidth + 0.2;
        // The integer division gives the row. Element 501 has column 500 % 40 = 20 and row 500 /
        // 40 = 12, so it lies at (75.2, 48.2).
        const double y = ((n - 1) / columns) * cellHeight + 0.2;
        // 0.2 mm stays free on each side, which leaves 3.35 × 3.6 mm for the element.
        const double w = cellWidth - 0.4;
        const double h = cellHeight - 0.4;
        // The last digit picks the kind: 4 to 9 one kind each, 0 to 3 a text, so 400 texts and 100
        // of each other kind.
        switch (n % 10) {
        case 4:
            elements.push_back(Rectangle(n, x, y, w, h));
            break;
        case 5:
            elements.push_back(Element(n, "oval", x, y, w, h));
            break;
        case 6:
            elements.push_back(Element(n, "line", x, y + h / 2, w, 0));
            break;
        case 7:
            elements.push_back(Barcode(n, "code128", x, y, w, h));
            break;
        case 8:
            elements.push_back(Barcode(n, "ean13", x, y, w, h));
            break;
        case 9:
            // Square by the cell's height: 3.6 mm from an offset of 0.2 reaches 0.05 mm past the
            // cell, still short of the neighbour's own 0.2 mm margin.
            elements.push_back(Barcode(n, "dataMatrix", x, y, h, h));
            break;
        default:
            elements.push_back(Text(n, x, y, w, h, "Т" + std::to_string(n)));
            break;
        }
    }
    return Label(150, 100, elements);
}

}
