/*
 * Holds the fourteen swatch colours as one compile-time table, so every page that includes it
 * reads the same values without setup; a swatch's letter gives its index, A at 0 through N at 13.
 */
#pragma once

#include <array>

// The fourteen preset colours of the lighting pages' swatches A to N, in order.
namespace LightPresets
{
    struct Colour
    {
        int red;
        int green;
        int blue;
    };

    // Indexed 0 to 13; operator[] on std::array does no bounds check, so callers must keep the
    // preset number in that range.
    inline constexpr std::array<Colour, 14> All{{{255, 0, 0},
                                                 {0, 255, 255},
                                                 {0, 255, 0},
                                                 {255, 0, 255},
                                                 {255, 255, 0},
                                                 {255, 80, 0},
                                                 {0, 0, 255},
                                                 {227, 0, 127},
                                                 {46, 166, 223},
                                                 {96, 25, 133},
                                                 {255, 255, 255},
                                                 {139, 178, 36},
                                                 {255, 155, 51},
                                                 {208, 113, 173}}};
} // namespace LightPresets
