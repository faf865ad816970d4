// size_fitting.h — forwards to core/base/size_fitting.h (plain arithmetic of the core base).
#pragma once

#include "core/base/size_fitting.h"
