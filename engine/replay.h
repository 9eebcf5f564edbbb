#pragma once
// A recording read back to be played again (recording.h writes them).

#include <filesystem>
#include <string>
#include <vector>

#include "engine/recording.h"
#include "engine/script.h"

namespace engine {

struct Replay {
  RunStart start;
  long long frames = -1;  // -1: the recording was cut short; it plays to its last line
  std::vector<ScriptCommand> commands;
};

struct ReplayRead {
  Replay replay;
  std::string error;  // what is wrong with the file, with its line where there is one
  bool ok() const { return error.empty(); }
};

ReplayRead readReplay(const std::filesystem::path& file);

// Makes `dir` (which must not hold a save already) the replay's data
// directory, holding the recorded save as `saveFile`; an error message, or "".
std::string prepareReplayDir(const std::filesystem::path& dir, const std::string& saveFile, const RunStart& start);

}  // namespace engine
