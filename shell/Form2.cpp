#include "shell/Form2.h"

Form2::Form2() : Form("Form2") {
  Caption("Form2");
  BorderStyle(4);
  ShowInTaskbar(false);
}
