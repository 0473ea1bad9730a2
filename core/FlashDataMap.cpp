/*
 * Defines one zero-initialised, process-wide FlashDataMap named CurrentDataMap.
 */
#include "FlashDataMap.h"

FlashDataMap CurrentDataMap{};
