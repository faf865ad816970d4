// field_escape.h — writes a path into a "*"-separated line of text and reads it back (change
// entries, the pending-deletion list, the monitor's journal and cache keys all use it).
//
// A Linux file name may hold "*", "%" and even line breaks, all of which would break a line
// whose fields are separated by "*". EscapeField writes "%" as "%25", "*" as "%2A", a line feed
// as "%0A" and a carriage return as "%0D"; every other byte is written as itself. UnescapeField
// reads those four codes back (hex digits in either case) and leaves every other "%" as it is,
// so a text without "%" reads unchanged, and so does an older text with a lone "%" in it.
#pragma once

#include <string>
#include <string_view>

namespace os {

std::string EscapeField(std::string_view text);
std::string UnescapeField(std::string_view text);

}  // namespace os
