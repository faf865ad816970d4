// shared_requests.h — forwards to core/desktop/shared_requests.h, where this window-side module lives now.
#pragma once

#include "core/desktop/shared_requests.h"
