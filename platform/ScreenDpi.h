#pragma once

// The primary screen's logical horizontal resolution, the counterpart of GDI's LOGPIXELSX.
// 96 when no screen is known; a test may pin it with setLogicalDpiXOverride (0 lifts the pin).
int LogicalDpiX();
void setLogicalDpiXOverride(int dpi);
