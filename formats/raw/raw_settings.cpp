// raw_settings.cpp — the program-wide default RAW development settings.
#include "formats/raw/raw_settings.h"

namespace core {

TRawSettings DefaultRawSettings = kFactoryRawSettings;

}  // namespace core
