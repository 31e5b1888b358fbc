// A harmless process for the launcher tests: it ends when its input ends, and by itself
// after a minute should a test never close it.
#include <unistd.h>

int main() {
  alarm(60);
  char buf[64];
  while (read(STDIN_FILENO, buf, sizeof buf) > 0) {
  }
  return 0;
}
