// file_kinds.h — forwards to core/services/file_kinds.h (the plain core services).
#pragma once

#include "core/services/file_kinds.h"
