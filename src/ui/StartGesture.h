#pragma once

namespace pg {

class Component;

// What the start-screen listeners share.
class StartGesture {
public:
    // A press that a widget of another screen took (the tuning overlay over the start screen)
    // is that widget's, not a start gesture.
    static bool TakenElsewhere(const Component* listener);
};

}  // namespace pg
