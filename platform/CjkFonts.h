#pragma once

// The forms name Windows CJK families that Debian lacks; maps them to an installed font with CJK
// glyphs so designer texts render. Call once after the application object exists.
void installCjkFontSubstitutions();
