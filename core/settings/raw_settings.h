// raw_settings.h — forwards to formats/raw/raw_settings.h: the RAW settings record lives beside
// the RAW picture class that reads it.
#pragma once

#include "formats/raw/raw_settings.h"
