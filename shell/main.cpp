#include "platform/forms/form.h"
#include "platform/pictures/pictures.h"
#include "shell/loadme.h"
#include "shell/trace.h"

int main() {
  platform::SetResourceProgram("zephplayer");
  trace::Enable();
  return forms::RunProgram<loadme>();
}
