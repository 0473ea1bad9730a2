// Sensor capabilities and constants read by the sensor page.
// Each capability line lists, after one tab, the sensor models that have the feature.
// The 3395 and 3950 carry ten-bit DPI codes and use the formula, so no DPI code table is listed for them.

#define SUPPORT_SENSOR_MODE_SEL	3395,3950
#define SUPPORT_LOD_CAL	3395,3950
#define SUPPORT_RIPPLE	3395,3950
#define SUPPORT_FIXLINE	3395,3950
#define SUPPORT_MOTION_SYNC	3395,3950
#define SUPPORT_MOUSEPAD_CAL	3950

#define SENSOR_3395_ID	0x51
#define SENSOR_3395_MIN_CPI	50
#define SENSOR_3395_MAX_CPI	26000
#define SENSOR_3395_CPI_STEP	50

#define SENSOR_3950_ID	0x5A
#define SENSOR_3950_MIN_CPI	50
#define SENSOR_3950_MAX_CPI	30000
#define SENSOR_3950_CPI_STEP	50
