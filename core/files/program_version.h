// program_version.h — forwards to core/services/program_version.h (the plain core services).
#pragma once

#include "core/services/program_version.h"
