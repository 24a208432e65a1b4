// The bar of typed but unapplied values: its status text, with the button group to its right when
// the bar is wide enough for the group and 40 more, else below it.
#pragma once

#include <QWidget>

class QGridLayout;

namespace Tamsel {

// Owns both; UI thread only.
class InspectorDraftBar final : public QWidget {
public:
    InspectorDraftBar(QWidget* status, QWidget* group, QWidget* parent = nullptr);

    // Whether the group stands below the status text now.
    bool Stacked() const noexcept { return stacked_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Place(bool stacked);

    QGridLayout* grid_;
    QWidget* status_;
    QWidget* group_;
    bool stacked_ = false;
};

}
