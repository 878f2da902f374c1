// Exports two C functions with fixed, predictable results under unmangled names.
extern "C" __attribute__((visibility("default"))) int probe_answer()
{
    return 42;
}
extern "C" __attribute__((visibility("default"))) int probe_twice(int a)
{
    return 2 * a;
}
