/*
 * Tells whether a file is still being streamed and how large a listed picture is by asking the
 * page in a browser; elsewhere both answers are false and callers turn to the file itself. A
 * separate counter gathers the pictures that could not be drawn.
 */
#include "engine/arrivals.h"

#include "engine/assets.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {
int waiting = 0;
}

#ifdef __EMSCRIPTEN__

// The page's list: kzFiles[name] = {size, width, height, arrived}; kzWant(name) fetches it next.
EM_JS(int, kz_listed_size, (const char* name, int* width, int* height), {
  var file = Module.kzFiles && Module.kzFiles['assets/' + UTF8ToString(name)];
  if (!file || !file.width) return 0;
  HEAP32[width >> 2] = file.width;
  HEAP32[height >> 2] = file.height;
  return 1;
});

// A file the list lacks counts as there, so nothing waits for it for good.
EM_JS(int, kz_still_coming, (const char* name), {
  var key = 'assets/' + UTF8ToString(name);
  var file = Module.kzFiles && Module.kzFiles[key];
  if (!file || file.arrived) return 0;
  if (typeof Module.kzWant === 'function') Module.kzWant(key);
  return 1;
});

bool listedPictureSize(const std::string& relative, int& width, int& height) {
  return kz_listed_size(relative.c_str(), &width, &height) != 0;
}

// The page lists files by their path below the asset root, with forward slashes, so the root is
// cut off before asking.
bool stillComing(const std::filesystem::path& file) {
  return kz_still_coming(file.lexically_relative(assetRoot()).generic_string().c_str()) != 0;
}

#else

bool listedPictureSize(const std::string&, int&, int&) { return false; }

bool stillComing(const std::filesystem::path&) { return false; }

#endif

void noteWaitingPicture() { ++waiting; }

int takeWaitingPictures() {
  int taken = waiting;
  waiting = 0;
  return taken;
}

}  // namespace engine
