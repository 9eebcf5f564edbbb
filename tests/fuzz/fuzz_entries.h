#pragma once
// What the fuzzers feed and check, shared with the test that replays their
// corpora under the normal build. Each check returns "" when the input was
// handled soundly, else what went wrong; an exception is let through, since
// none may escape the code under test.

#include <filesystem>
#include <string>
#include <string_view>

namespace kzfuzz {

// Stores `bytes` as "database.txt" in `dir` and starts the save store on it.
// Whatever record comes back must save and load back unchanged.
std::string checkSaveFile(const std::filesystem::path& dir, std::string_view bytes);

// Parses `text` as a headless script. A refused script holds no commands and
// names its line; an accepted one is in frame order and, written out again,
// parses to the same commands; what it types into a text field makes a name
// that a save record encodes unchanged.
std::string checkScript(std::string_view text);

}  // namespace kzfuzz
