#include "shell/yijian.h"

yijian::yijian() : Form("yijian") { BorderStyle(0); }
