// fuzz_support.h — what every fuzz target shares: the application the picture classes need,
// a private folder for the inputs that readers open by name, and the picture classes registered
// the way the program registers them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// Makes the Qt application once (offscreen, so no display is needed) and registers the
// picture classes. Safe to call on every input.
void PrepareOnce();

// Writes the input to a file of the private folder with the given extension and returns its
// path. The same path is used for every input of a process.
std::string WriteInput(const std::uint8_t* data, std::size_t size, const std::string& extension);

// A private folder of the process for files a target writes (made once, empty at first).
const std::string& PrivateFolder();

}  // namespace fuzzing
