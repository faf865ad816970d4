// network_folders.h — forwards to core/desktop/network_folders.h, where this window-side module lives now.
#pragma once

#include "core/desktop/network_folders.h"
