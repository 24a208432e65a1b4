/*
 * Adapts the Data Matrix reader to the function type the picture reading calls: grey picture and
 * ink threshold in, the text of each symbol found out, in the order found.
 */
#include "appcore/codes/HonestPdfSymbols.h"

#include "appcore/datamatrix/DataMatrixReader.h"

#include <string>
#include <vector>

namespace Tamsel {

HonestPdfCodes::SymbolReader OwnSymbolReader()
{
    // The lambda captures nothing, so copies handed to several threads share no state through it.
    return [](const HonestPdfCodes::GreyPicture& picture, int inkThreshold) {
        const std::vector<DataMatrixReader::Found> found = DataMatrixReader::Read(
            DataMatrixReader::GreyPicture {picture.Pixels.data(), picture.Width, picture.Height, picture.Width},
            inkThreshold);
        std::vector<std::string> texts;
        texts.reserve(found.size());
        for (const DataMatrixReader::Found& symbol : found) {
            texts.push_back(symbol.Text);
        }
        return texts;
    };
}

}
