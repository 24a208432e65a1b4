// What every styled control is: a widget that carries its binding to the style engine.
#pragma once

namespace Tamsel {

class UiBinding;

class IUiBound {
public:
    virtual UiBinding& Binding() = 0;

protected:
    ~IUiBound() = default;
};

}
