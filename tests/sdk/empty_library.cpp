// A shared library that carries the SDK library's file name but none of its entry points.
extern "C" __attribute__((visibility("default"))) int empty_sdk_library_marker() {
  return 0;
}
