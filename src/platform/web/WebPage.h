#pragma once
#include <string>
#include <vector>

namespace pg {

// The page the game runs in when built for the browser: its size, its pace and its storage.
// The browser calls nothing of ours between frames, so the frame loop hands control back
// each frame (Yield) and the page's script does the rest (web/pre.js).
class WebPage {
public:
    // Once, when the window opens: every committed store write is flushed to the browser's
    // persistent storage from then on.
    static void Install();
    // The size in CSS pixels the canvas should have now: the whole page.
    static void PageSize(int& width, int& height);
    // The page's device pixel ratio (drawable pixels per CSS pixel).
    static float PixelRatio();
    // The page's safe-area insets (a notch, a home indicator) in CSS pixels.
    static void SafeInsets(float& top, float& right, float& bottom, float& left);
    // Lets the browser run until its next animation frame (or a short while when the tab is
    // hidden and animation frames stop, so the hidden state still reaches the game).
    static void Yield();
    // Writes the files of the data folder to the browser's persistent storage.
    static void Flush();
    // The page's languages (navigator.languages), most wanted first; none under Node.
    static std::vector<std::string> Languages();
};

}  // namespace pg
