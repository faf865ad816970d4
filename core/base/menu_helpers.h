// menu_helpers.h — forwards to core/desktop/menu_helpers.h, where this window-side module lives now.
#pragma once

#include "core/desktop/menu_helpers.h"
