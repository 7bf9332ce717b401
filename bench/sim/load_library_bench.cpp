// LoadSdkLibrary against the simulated ZerkaEcatSdk.DLL beside the benchmark: 597 names resolved.
#include <benchmark/benchmark.h>

#include "platform/winapi/dynamic_library.h"
#include "sdk/sdk_loader.h"

namespace {

// The library stays mapped (a handle is held outside the loop): the figure is the resolution of
// the table plus the loader's bookkeeping.
void BM_LoadSdkLibrary_Resolve(benchmark::State& state) {
  HMODULE held = platform::LoadLibraryOutsideCurrentDirectory(kSdkLibraryName);
  if (held == nullptr) {
    state.SkipWithError("the simulated library is not beside the benchmark");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(LoadSdkLibrary());
    UnloadSdkLibrary();
  }
  FreeLibrary(held);
}
BENCHMARK(BM_LoadSdkLibrary_Resolve)->Unit(benchmark::kMicrosecond);

// Each iteration maps the library from scratch, as at the program's start.
void BM_LoadSdkLibrary_FromScratch(benchmark::State& state) {
  for (auto _ : state) {
    if (!LoadSdkLibrary()) {
      state.SkipWithError("the simulated library is not beside the benchmark");
      return;
    }
    UnloadSdkLibrary();
  }
}
BENCHMARK(BM_LoadSdkLibrary_FromScratch)->Unit(benchmark::kMicrosecond);

}  // namespace
