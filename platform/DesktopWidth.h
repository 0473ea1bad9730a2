#pragma once

// The desktop's width in pixels, asked before any application object exists: from the X server named by
// DISPLAY, else 0 (no display, or libX11 not loadable).
// The X connection stays open until CloseDesktopWidthConnection(): an X server whose last client leaves
// resets itself (Xvfb takes over a tenth of a second), and the application's own connection, opened right
// after, would wait for that. Close it once the application object has its own connection.
int DesktopWidthPx();
void CloseDesktopWidthConnection();
