// The data cards of the inspector: for the one selected text or barcode, its "Данные" row and a
// card with where its data comes from, the value it would print for the current row and, for a
// barcode, whether that value encodes. Rebuilt only when what they show changed.
#pragma once

#include "appcore/datapanel/CardCodes.h"
#include "core/document/DocumentFields.h"
#include "data/TableData.h"

#include <QPointer>

#include <functional>
#include <string>

class QWidget;

namespace Tamsel {

class Binding;
class LabelSources;
class LabelTables;
class ShellServices;
class SourceCards;

// UI thread only; everything given outlives it.
class DataCards {
public:
    struct Panel {
        // The data panel brought up to date (its row status and row scene follow the row).
        std::function<void()> RefreshDataPanel;
        // The time the field samples show, and a date, time, counter or best-before field's line.
        std::function<Orvane::Core::DocumentFields::Time()> SampleNow;
        std::function<std::string(const Orvane::Core::Json& field)> FieldSummary;
    };

    DataCards(ShellServices& services, LabelTables& tables, LabelSources& sources, SourceCards& cards, Binding& binding,
        const CardCodes* codes, Panel panel);

    // The two card panels, hidden: the text one first in the text section's rows, the barcode one
    // second in the barcode section's (first when it has none). Once.
    void BuildDataCards(QWidget& textRows, QWidget& barcodeRows);
    // Rebuilds both panels when the signature of what they show changed.
    void RefreshDataCards();
    // The next refresh rebuilds.
    void Changed() { signature_.clear(); }

    QWidget* TextPanel() const noexcept { return textPanel_; }
    QWidget* BarcodePanel() const noexcept { return barcodePanel_; }
    const std::string& Signature() const noexcept { return signature_; }

private:
    QWidget* RowNavigation(const std::string& documentId, const TableData& table, std::int32_t row);
    void Step(const std::string& documentId, std::int32_t row, std::int32_t step, std::int32_t count);

    ShellServices& services_;
    LabelTables& tables_;
    LabelSources& sources_;
    SourceCards& cards_;
    Binding& binding_;
    const CardCodes* codes_;
    Panel panel_;
    QPointer<QWidget> textPanel_;
    QPointer<QWidget> barcodePanel_;
    std::string signature_;
};

}
