// display_metrics.h — forwards to core/desktop/display_metrics.h, where this window-side module lives now.
#pragma once

#include "core/desktop/display_metrics.h"
