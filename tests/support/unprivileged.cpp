#include "tests/support/unprivileged.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

Unprivileged UnprivilegedUser() {
  if (geteuid() != 0) return {geteuid(), getegid()};
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) return {65534, 65534};
  return {nobody->pw_uid, nobody->pw_gid};
}

void GiveToUnprivileged(const std::filesystem::path& path) {
  if (geteuid() != 0) return;
  const Unprivileged user = UnprivilegedUser();
  if (chown(path.c_str(), user.uid, user.gid) != 0) return;
}

int RunUnprivileged(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (geteuid() == 0) {
      const Unprivileged user = UnprivilegedUser();
      // Group first: once the user is dropped, the group can no longer be changed.
      if (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0) _exit(125);
      if (setuid(0) == 0) _exit(126);  // the drop must not be undoable
    }
    _exit(body());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
