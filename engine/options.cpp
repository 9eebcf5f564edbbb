/*
 * Turns the command line's words into an AppOptions, or into a message saying what is wrong with
 * them. One pass goes through the words from left to right, an option that needs a value taking
 * the following word with it, and numeric values go through strict helpers. A bad word ends the
 * pass at once, while rules about options that need or exclude each other wait until it is over,
 * so the order of the words does not matter to them. Errors travel back as text, and an empty text
 * means success.
 */
#include "engine/options.h"

#include <charconv>

namespace engine {

namespace {

// The whole string must be digits: from_chars stops at the first other character, so "12x" leaves
// p short of the end, and an empty or overflowing string sets ec. A refused "12x" or "-5" has
// still been written to `out`, so callers must go by the result.
bool parseCount(const std::string& s, long long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && out >= 0;
}

// "WxH", both from 1 to 8192.
bool parseSize(const std::string& s, int& width, int& height) {
  // The split is at the first x: "1080x1920" gives 1080 and 1920, while "10x20x30" fails because
  // "20x30" is not a count.
  auto x = s.find('x');
  long long w = 0, h = 0;
  if (x == std::string::npos || !parseCount(s.substr(0, x), w) || !parseCount(s.substr(x + 1), h)) return false;
  constexpr long long kLargest = 8192;
  if (w < 1 || h < 1 || w > kLargest || h > kLargest) return false;
  // Assigned only after every check, so a refused size leaves the caller's width and height as
  // they were; 8192 at most fits an int.
  width = int(w);
  height = int(h);
  return true;
}

}  // namespace

// `args` must not include the program's name, which would be refused as an unknown option. An
// option given twice keeps its last value, and no words at all give the defaults.
OptionParse parseOptions(const std::vector<std::string>& args) {
  OptionParse r;
  auto& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Only a leading "--" marks the next word as an option, so the "-1" of "--seed -1" is taken as
    // a value and then refused by parseCount with the message about seeds.
    auto value = [&](std::string& out) {
      // The next word is this option's value, unless it is another option.
      if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) {
        r.error = "option " + a + " needs a value";
        return false;
      }
      // Moves the loop's own index, so the value is not read as an option next: in "--seed 7
      // --headless" i goes from 0 to 1 here, and the loop goes on at 2.
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--window") {
      o.benchInWindow = true;
    } else if (a == "--autopilot") {
      o.autopilot = true;
    } else if (a == "--any-version") {
      o.anyVersion = true;
    } else if (a == "--record") {
      if (!value(o.recordFile)) return r;
    } else if (a == "--replay") {
      if (!value(o.replayFile)) return r;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return r;
    } else if (a == "--asset-dir") {
      if (!value(o.assetDir)) return r;
    } else if (a == "--script") {
      if (!value(o.scriptFile)) return r;
    } else if (a == "--screenshot") {
      if (!value(o.screenshotFile)) return r;
    } else if (a == "--dump") {
      if (!value(o.dumpFile)) return r;
    } else if (a == "--sound-wav") {
      if (!value(o.soundWavFile)) return r;
    } else if (a == "--bench") {
      if (!value(o.benchScene)) return r;
    } else if (a == "--size") {
      if (!value(v)) return r;
      if (!parseSize(v, o.viewWidth, o.viewHeight)) {
        r.error = "--size needs WIDTHxHEIGHT in pixels, got '" + v + "'";
        return r;
      }
    } else if (a == "--frames") {
      if (!value(v)) return r;
      // Zero passes parseCount, hence the second test; the default of -1, for no limit, cannot be
      // typed.
      if (!parseCount(v, o.frames) || o.frames < 1) {
        r.error = "--frames needs a whole number of 1 or more, got '" + v + "'";
        return r;
      }
    } else if (a == "--seed") {
      if (!value(v)) return r;
      long long s = 0;
      if (!parseCount(v, s)) {
        r.error = "--seed needs a whole number of 0 or more, got '" + v + "'";
        return r;
      }
      o.seed = uint64_t(s);
      // A flag of its own, because a seed of 0 looks just like the default; the replay rule below
      // relies on it to notice "--seed 0".
      o.seeded = true;
    } else {
      r.error = "unknown option '" + a + "'";
      return r;
    }
  }
  // Only the flag counts here: whether a replayed run was headless is written in its recording,
  // which is not opened in this function.
  o.headlessGame = o.headless;
  // A benchmark counts as headless unless --window is given, and --window rules the sound file out
  // even beside --headless. This check and the three after it each overwrite the error, so if
  // several rules are broken the last one is reported.
  if (!o.soundWavFile.empty() && ((!o.headless && o.benchScene.empty()) || o.benchInWindow))
    r.error = "--sound-wav needs --headless or a headless --bench";
  // A replay plays the recorded input alone, from the recorded save and seed.
  if (!o.replayFile.empty() && (!o.scriptFile.empty() || o.autopilot || o.seeded || !o.recordFile.empty()))
    r.error = "--replay plays the recorded input alone: it takes no --script, --autopilot, --seed or --record";
  if (!o.benchScene.empty() && (!o.replayFile.empty() || !o.recordFile.empty()))
    r.error = "a --bench is neither recorded nor replayed";
  if (o.anyVersion && o.replayFile.empty()) r.error = "--any-version goes with --replay";
  return r;
}

// Kept in step with parseOptions by hand: a new option needs a branch there and a line here.
std::string usageText(const std::string& program) {
  return "Usage: " + program +
         " [options]\n"
         "  --data-dir DIR      where database.txt lives (default: your per-user data directory)\n"
         "  --asset-dir DIR     where the game's pictures, music and font are (default: found beside the program)\n"
         "  --headless          no window and no sound; a virtual 60 Hz clock\n"
         "  --frames N          run N frames, then exit (saving)\n"
         "  --seed N            seed of the random generators\n"
         "  --script FILE       input script (taps, touches, tilt, text, keys, screenshots, dumps)\n"
         "  --screenshot FILE   PNG of the last frame\n"
         "  --dump FILE         JSON of the game's state and the named objects on screen, at exit\n"
         "  --sound-wav FILE    headless: what the mixer plays, in step with the clock, as WAV at exit\n"
         "  --autopilot         the game plays itself\n"
         "  --record FILE       write the run down as it plays (its save, seed and every input), to replay it\n"
         "  --replay FILE       play a recording again, from its own save in a fresh directory (or an empty\n"
         "                      --data-dir), with its frames' steps; headless or in a window\n"
         "  --any-version       with --replay: play a recording made by another version (with a warning)\n"
         "  --bench SCENE       benchmark: startup, or a heavy scene (wave, spells); prints JSON lines\n"
         "  --size WxH          headless: the screen's size in pixels (default 1080x1920); a benchmark's\n"
         "                      drawing size (default: a phone's 1080x1920)\n"
         "  --window            the benchmark scene is drawn in a window, at its size, instead of headless\n"
         "  --help, --version\n";
}

}  // namespace engine
