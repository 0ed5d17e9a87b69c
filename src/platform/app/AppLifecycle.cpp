/*
 * Reduces SDL's background and foreground events to one pending value that the frame loop
 * collects.
 */
#include "platform/app/AppLifecycle.h"

#include <SDL.h>

namespace pg {

AppLifecycle::AppLifecycle() {
    SDL_SetEventFilter(&AppLifecycle::Filter, this);
}

AppLifecycle::~AppLifecycle() {
    // SDL would otherwise keep calling Filter with a dead pointer.
    SDL_SetEventFilter(nullptr, nullptr);
}

int AppLifecycle::Filter(void* self, SDL_Event* event) {
    auto* me = static_cast<AppLifecycle*>(self);
    switch (event->type) {
        case SDL_APP_WILLENTERBACKGROUND:
            me->Post(true);
            return 0;
        case SDL_APP_DIDENTERFOREGROUND:
            me->Post(false);
            return 0;
        default:
            return 1;
    }
}

int AppLifecycle::TakeChange() {
    // Reads and clears in one atomic step. Only the latest change is kept: leaving and returning
    // between two calls yields just 0.
    return pending_.exchange(-1);
}

}  // namespace pg
