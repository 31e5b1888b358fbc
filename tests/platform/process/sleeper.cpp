// A harmless process for the launcher tests: it waits to be ended, and ends itself after a
// minute should a test fail to.
#include <unistd.h>

int main() {
  alarm(60);
  for (;;) pause();
}
