// field_escape.h — the "%" codes of fields in "*"-separated lines, for the core's callers;
// the codec itself lives in the system layer so both programs share it.
#pragma once

#include "platform/os/field_escape.h"

namespace core {

using os::EscapeField;
using os::UnescapeField;

}  // namespace core
