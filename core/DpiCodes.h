#pragma once

#include <cstdint>

// DPI values and the three code bytes a DpiLevel entry holds for them. The codes come from the sensor's
// code table in driver_sensor.h (SENSOR_<model>_DPI_<value>, in SensorDefineNames/SensorDefineValues), or
// from a formula in units of 50 DPI; the DPI range state (DpiRange.h) picks a multiplier for high values,
// flagged in byte 2. SensorModel names the sensor. GUI thread.

struct DpiCode
{
    uint8_t byte0 = 0;
    uint8_t byte1 = 0;
    uint8_t byte2 = 0;
};

// The bytes for dpi; presentByte2 is the level's byte 2 as the record holds it now (it only matters for
// a table model without an entry for the value). A value below the formula's first code gives code 0.
DpiCode EncodeDpiValue(int dpi, uint8_t presentByte2);

// The DPI value of a level's bytes 0 and 2; 0 for a table model without an entry for byte 0.
int DecodeDpiValue(uint8_t byte0, uint8_t byte2);

// Writes the code of dpi into level 0-7 of the live record through SetDPIValue, which sends it when the
// device is online. Level -1 (no level) and any other level outside 0-7 do nothing.
void ApplyDPIValue(int level, int dpi);
