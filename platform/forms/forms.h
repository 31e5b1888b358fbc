#pragma once
// The forms runtime: everything the windows and user controls of the programs are
// written against.
#include "platform/forms/control.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/picture.h"
#include "platform/forms/property_bag.h"
#include "platform/forms/runtime.h"
#include "platform/forms/stdfont.h"
#include "platform/forms/user_control.h"
