// single_instance.h — forwards to core/desktop/single_instance.h, where this window-side module lives now.
#pragma once

#include "core/desktop/single_instance.h"
