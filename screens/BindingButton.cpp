/*
 * Links a controls row to its key: init stores the two indices, and bindingSlot returns a pointer
 * into the global tables, so a write through it changes the binding itself.
 */
#include "screens/BindingButton.h"

#include "app/InputManager.h"

void BindingButton::init(sf::Vector2f position, float scale, const std::string& rowName, int action, int direction)
{
    Button::init(rowName, position, scale, 34, sf::Color::White);
    actionIndex = action;
    directionIndex = direction;
    name = rowName;
}

int* BindingButton::bindingSlot() const
{
    // The action index decides first; a directionIndex of kNoDirection, 6, fails the range check.
    if (actionIndex == kNoAction)
        return directionIndex >= 0 && directionIndex < 4 ? &movementKeys[directionIndex] : nullptr;
    return actionIndex >= 0 && actionIndex < kActionCount ? &actionKeys[actionIndex] : nullptr;
}
