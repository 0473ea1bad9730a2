// Placeholder translation unit until the simulated device library lands.
extern "C" __attribute__((visibility("default"))) int HIDUsb_Placeholder()
{
    return 0;
}
