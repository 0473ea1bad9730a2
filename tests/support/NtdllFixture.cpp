// A module whose file is ntdll.so, with a writable data segment: the core-dump writer keeps its data.
extern "C" {
__attribute__((visibility("default"))) int NtdllFixtureValue = 1;
}
