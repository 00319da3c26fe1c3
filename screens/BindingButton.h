#pragma once

#include <string>

#include <SFML/System/Vector2.hpp>

#include "app/Button.h"

// One row of the controls screen: a button naming a binding, and which
// binding it is: an action of actionKeys, or a direction of movementKeys.
class BindingButton : public Button {
public:
    static constexpr int kNoAction = 9;     // the row binds a direction
    static constexpr int kNoDirection = 6;  // the row binds an action

    // The label is the name, drawn at character size 34 in white.
    void init(sf::Vector2f position, float scale, const std::string& rowName, int action, int direction);

    // The key code this row binds, in movementKeys or actionKeys; null for
    // indices that name no slot.
    int* bindingSlot() const;

    std::string name;
    int actionIndex = kNoAction;
    int directionIndex = kNoDirection;
};
