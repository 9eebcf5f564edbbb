#pragma once
// Sound effects over the music: short sounds cut from one bank, mixed on
// channels of their own. Each effect has limits (how many of it sound at
// once, how soon it may start again) and a priority, so that a crowded moment
// drops the small sounds first and never turns to noise. A record of what was
// asked for, played and dropped lets tests hear a scene without a speaker.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct EffectRule {
  int voices = 2;      // at most this many of it sound at once
  double gapMs = 50;   // it starts again only this long after it last started
  int priority = 1;    // a full mixer stops a lower one for it, never the other way
  double gain = 1;     // its level against the others, 0 to 1
};

enum class EffectOutcome { played, tooSoon, tooMany, crowded, silent, unknown };
const char* outcomeName(EffectOutcome outcome);

struct EffectEvent {
  double at;  // clock time, ms
  std::string name;
  EffectOutcome outcome;
};

class Effects {
 public:
  static constexpr int kChannels = 12;
  static constexpr std::size_t kRecentEvents = 512;

  ~Effects();
  // The bank (a sound file the mixer reads) and its index: "rate R", then
  // "NAME FIRST COUNT" a line, in samples at that rate. Nothing is read yet.
  void useBank(std::string bankPath, std::string indexPath);
  void define(const std::string& name, EffectRule rule);
  // The mixer is open: a window's game reads the bank now, before a player
  // can tap; a headless one when it first plays an effect.
  void mixerOpened(bool readNow);
  // Starts the effect if its limits, the mixer's channels and the volume let it.
  void play(std::string_view name);
  // 0 silent to 1 full; what sounds follows at once.
  void setVolume(double volume);
  double volume() const { return volume_; }
  // Cuts short whatever sounds: a pause, a hidden page, a window left.
  void stopAll();
  // While held nothing starts (a full-screen advert).
  void hold(bool held) { held_ = held; }
  bool held() const { return held_; }

  struct Tally {
    int asked = 0, played = 0, dropped = 0;
  };
  Tally tally(const std::string& name) const;
  // What asking for effects has cost the game's thread, for the benches.
  struct Cost {
    long long calls = 0;
    double totalMs = 0, maxMs = 0;
  };
  const Cost& cost() const { return cost_; }
  const std::deque<EffectEvent>& recent() const { return recent_; }
  int sounding() const;  // effects sounding now
  double lengthMs(const std::string& name) const;  // 0 before the bank is read
  // The record for a dump: the recent events and every effect's tally.
  nlohmann::json record() const;
  void clearRecord();

 private:
  struct Effect {
    std::string name;
    EffectRule rule;
    void* chunk = nullptr;  // Mix_Chunk, a window into the bank's samples
    double lengthMs = 0;
    double lastStart = -1e18;
    Tally tally;
  };
  struct Voice {
    int effect = -1;
    double endsAt = 0;
    unsigned long long order = 0;
  };
  void start(std::string_view name);
  bool readBank();
  // Where an effect lies in the decoded bank, in bytes, and how long it sounds.
  struct Span {
    size_t effect;
    uint32_t from, length;
    double ms;
  };
  // Copies these effects into a bank of their own and points them at it.
  void keepEffects(const uint8_t* decoded, const std::vector<Span>& spans);
  void releaseBank();
  int freeChannel(int priority, double now);
  void note(Effect& effect, double now, EffectOutcome outcome);
  void remember(EffectEvent event);
  void applyVolume();

  std::string bankPath_, indexPath_;
  std::vector<Effect> effects_;
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> byName_;
  Voice voices_[kChannels];
  unsigned long long started_ = 0;
  void* bank_ = nullptr;  // the samples of the effects the game plays, one after another
  bool mixer_ = false, readTried_ = false;
  double volume_ = 1;
  bool held_ = false;
  std::deque<EffectEvent> recent_;
  Cost cost_;
};

Effects& effects();

}  // namespace engine
