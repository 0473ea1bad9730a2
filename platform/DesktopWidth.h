#pragma once

// The desktop's width in pixels, asked before any application object exists: from the X server named by
// DISPLAY, else 0 (no display, or libX11 not loadable).
int DesktopWidthPx();
