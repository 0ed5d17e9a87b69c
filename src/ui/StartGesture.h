#pragma once

namespace pg {

class Component;

// What the start-screen listeners share.
class StartGesture {
public:
    // A press that a widget of another screen took (the tuning overlay over the start screen)
    // or that went down on a publisher's panel (the consent banner) is theirs, not a start
    // gesture.
    static bool TakenElsewhere(const Component* listener);

    // Follows one listener's view of the pointer, called once a frame from its Update. Only
    // a press that went down while the listener was there counts: a finger still down from
    // the level before (held as it ended, behind the advert) starts nothing.
    void Follow(const Component* listener);
    // The press held now is the listener's to read.
    bool owned() const { return owned_; }
    // Real seconds the press has been held, however slow the frames: game time stops at a
    // third of a second a frame, so two slow frames of a quick tap would count as a hold.
    double heldSeconds() const;

private:
    bool owned_ = false;
    double downAt_ = 0.0;
};

}  // namespace pg
