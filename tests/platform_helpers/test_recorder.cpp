// Stands in for a started program in the tests: writes its arguments, each
// followed by a NUL byte, to the file named by $TANDREL_RECORD_FILE. The file
// appears whole (written aside, then renamed), so a test can wait for it.
// With $TANDREL_RECORD_HOLD set it then stays until that file exists (at
// most 30 seconds), like a window the user keeps open.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const char* target = std::getenv("TANDREL_RECORD_FILE");
  if (!target) return 2;
  const std::string temporary = std::string(target) + ".part";
  FILE* out = std::fopen(temporary.c_str(), "wb");
  if (!out) return 2;
  for (int i = 1; i < argc; ++i) {
    std::fputs(argv[i], out);
    std::fputc('\0', out);
  }
  if (std::fclose(out) != 0 || std::rename(temporary.c_str(), target) != 0) return 2;
  if (const char* hold = std::getenv("TANDREL_RECORD_HOLD")) {
    for (int waited = 0; waited < 3000 && ::access(hold, F_OK) != 0; ++waited) ::usleep(10000);
  }
  return 0;
}
