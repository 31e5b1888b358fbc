/*
 * Names "Update" as the resource program, then runs Form1 and returns its result.
 */
#include "platform/forms/form.h"
#include "platform/pictures/pictures.h"
#include "updater/Form1.h"

int main() {
  platform::SetResourceProgram("Update");
  return forms::RunProgram<Update::Form1>();
}
