// Styled test controls: widgets bound to the style engine that count how they were re-applied, and a
// built-in look the tests choose.
#pragma once

#include "appearance/elements/IUiBound.h"
#include "appearance/elements/UiBinding.h"
#include "appearance/styles/InterfaceStyles.h"
#include "appearance/styles/StyleDefaults.h"
#include "toolkit/context/UiContext.h"

#include <QWidget>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace BoundWidget {

class BoundWidget : public QWidget, public Tamsel::IUiBound {
public:
    BoundWidget(Tamsel::InterfaceStyles& styles, const std::string& id, const std::string& family,
        QWidget* parent = nullptr, const std::string& role = "")
        : QWidget(parent)
        , binding_(styles, this, Tamsel::UiContext::Describe(id, id, family, role, std::nullopt),
              Tamsel::UiBinding::ApplyCallback([this](bool metrics) { applied.push_back(metrics); }))
    {
    }

    Tamsel::UiBinding& Binding() override { return binding_; }

    // The metrics flag of every apply, in order.
    std::vector<bool> applied;

private:
    Tamsel::UiBinding binding_;
};

// Every value is the number 0 unless the test set one; frozen where the test says.
class ChosenDefaults final : public Tamsel::StyleDefaults {
public:
    Tamsel::PaintValue Value(const Tamsel::UiDescriptor& element, const std::string& theme, const std::string& part,
        const std::string& state, const std::string& property) const override
    {
        const auto found = values.find(Tamsel::InterfaceStyles::Key(theme, element.Id, part, state, property));
        return found == values.end() ? Tamsel::PaintValue::Num(0) : found->second;
    }

    bool HasFrozen(const Tamsel::UiDescriptor& element, const std::string& theme, const std::string& part,
        const std::string& state, const std::string& property) const override
    {
        return frozen.contains(Tamsel::InterfaceStyles::Key(theme, element.Id, part, state, property));
    }

    // Under InterfaceStyles::Key of theme, element id, part, state and property.
    std::map<std::string, Tamsel::PaintValue> values;
    std::set<std::string> frozen;
};

}
