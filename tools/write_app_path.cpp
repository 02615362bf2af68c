// Run by `cmake --install`: records the installed program's full name as
// "AppPath" in the installing user's settings.
#include <cstdio>

#include "platform/app_path.h"
#include "platform/settings_store.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tandrel-write-app-path /FULL/PATH/OF/tandrel\n");
    return 2;
  }
  tandrel::CSettingsStore store;
  if (!tandrel::RecordAppPath(store, argv[1])) {
    std::fprintf(stderr, "tandrel-write-app-path: cannot record '%s' as \"AppPath\" in '%s'\n", argv[1],
                 store.Path().c_str());
    return 1;
  }
  std::printf("-- Recorded \"AppPath\" = %s in %s\n", argv[1], store.Path().c_str());
  return 0;
}
