// A library that a test plants in a directory to see whether the loader finds it there.
extern "C" __declspec(dllexport) int planted_library_marker() {
  return 42;
}
