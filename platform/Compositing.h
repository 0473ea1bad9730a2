#pragma once

// Whether a compositing manager draws the screen, so the transparent pixels of a translucent window show what
// lies behind it. On X11 it runs when the _NET_WM_CM_S<screen> selection has an owner; offscreen counts as
// none, Wayland always composites.
bool CompositingManagerRunning();
// For tests: 0 or 1 answers in place of the platform; -1 asks the platform again.
void setCompositingOverride(int running);
