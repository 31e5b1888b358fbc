#include "platform/forms/form.h"
#include "platform/pictures/pictures.h"
#include "platform/windows/session_end.h"
#include "shell/Form2.h"
#include "shell/loadme.h"
#include "shell/trace.h"

int main() {
  platform::SetResourceProgram("zephplayer");
  trace::Enable();
  // Whatever was harvested outlives a session that ends under the program.
  platform::SetSessionEndHandler(&Form2::SaveAtSessionEnd);
  return forms::RunProgram<loadme>();
}
