#pragma once
// The theme music, synthesised note by note.

#include <string>

namespace kz::art {

// Writes the theme as a 16-bit stereo WAV file; false when it cannot be written.
bool writeThemeWav(const std::string& path);

}  // namespace kz::art
