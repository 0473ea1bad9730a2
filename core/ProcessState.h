#pragma once

// Puts the process-wide state back to its start values, as the program has it before its first window: the
// flags, counters, lists and records of core/Globals, the five mouse names (empty), RecordLoaded, the firmware folder,
// the DPI pin, Timing's clock (not its scale) and the state of every other file that registered a reset. For tests,
// first thing in init(); the program never calls it. Loaded data stays (language tables, the catalogue, the sensor
// page's sensor texts, Timing's scale),
// and the device library's simulation has its own reset.
void ResetProcessState();

// A file that keeps process-wide state outside the core library registers how to put it back, at static
// initialisation beside the state's definitions, so the reset is there wherever the state is linked in.
bool RegisterProcessStateReset(void (*reset)());
