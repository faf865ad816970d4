// raster_desktop.h — the raster helpers of the widget layer (image controls, file icons). Their
// declarations stay beside their plain neighbours, so older includes keep compiling; a
// library that calls them links formats_desktop.
#pragma once

#include "formats/raster/colour_reduction.h"
#include "formats/raster/raster_rows.h"
