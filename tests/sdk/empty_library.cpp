// A shared library that carries the SDK library's file name but none of its entry points.
#ifdef _WIN32
#define EMPTY_LIBRARY_EXPORT extern "C" __declspec(dllexport)
#else
#define EMPTY_LIBRARY_EXPORT extern "C" __attribute__((visibility("default")))
#endif

EMPTY_LIBRARY_EXPORT int empty_sdk_library_marker() {
  return 0;
}
