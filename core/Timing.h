#pragma once

// Fixed waits of the program (2500 ms, 12 x 500 ms, 1300 ms ...) pass through here so tests can shorten them.
namespace Timing
{
    int scaled(int ms);
    void setScale(double scale); // tests only; 1 keeps the real waits
    double scale();
} // namespace Timing
