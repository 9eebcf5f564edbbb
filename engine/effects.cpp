/*
 * Plays sound effects by name out of one decoded bank and decides for each request whether it may
 * sound. useBank() only notes the paths; the bank is read once, by mixerOpened() or by the first
 * play() that finds the mixer open and both files there. Effects are defined before that, because
 * reading skips names it does not know. Each start goes through the effect's rule and a table of
 * voices, one for each mixer channel, which runs on the runtime's clock and so works without a
 * mixer too. Each request leaves one outcome among the recent events.
 */
#include "engine/effects.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/arrivals.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace engine {

Effects& effects() { return runtime().effects(); }

const char* outcomeName(EffectOutcome outcome) {
  switch (outcome) {
    case EffectOutcome::played: return "played";
    case EffectOutcome::tooSoon: return "too soon";
    case EffectOutcome::tooMany: return "too many";
    case EffectOutcome::crowded: return "crowded";
    case EffectOutcome::silent: return "silent";
    case EffectOutcome::unknown: return "unknown";
  }
  return "?";
}

Effects::~Effects() { releaseBank(); }

// Clearing readTried_ is what lets readBank() run again; nothing is decoded here.
void Effects::useBank(std::string bankPath, std::string indexPath) {
  releaseBank();
  bankPath_ = std::move(bankPath);
  indexPath_ = std::move(indexPath);
  readTried_ = false;
}

// An effect keeps its index for good, since byName_ and the voices refer to it by number. Defining
// a name again replaces the rule and leaves the tally and samples; the gain goes into the chunk
// only when the bank is read.
void Effects::define(const std::string& name, EffectRule rule) {
  auto [it, added] = byName_.try_emplace(name, int(effects_.size()));
  if (added) effects_.emplace_back().name = name;
  effects_[size_t(it->second)].rule = rule;
}

void Effects::mixerOpened(bool readNow) {
  mixer_ = true;
  Mix_AllocateChannels(kChannels);
  // A volume set before the mixer opened was only stored, so it is handed over now.
  applyVolume();
  if (readNow) readBank();
}

namespace {

// The codec smears a strike a little ahead of itself: an effect's first and
// last two milliseconds are faded in the decoded copy, so that none starts or
// stops with a click.
void fadeEdges(Uint8* bytes, Uint32 length, Uint16 format, int channels, int rate) {
  if (format != AUDIO_S16SYS) return;
  auto* samples = reinterpret_cast<Sint16*>(bytes);
  // At 44100 Hz the edge is 88 frames. An effect shorter than two edges is split at half its
  // length, so the two fades never overlap; with an edge of 0 the loop, and its division, is not
  // reached.
  const long frames = long(length / 2) / channels, edge = std::min(long(rate / 500), frames / 2);
  for (long i = 0; i < edge; ++i) {
    const double gain = double(i) / edge;
    for (int c = 0; c < channels; ++c) {
      samples[i * channels + c] = Sint16(samples[i * channels + c] * gain);
      samples[(frames - 1 - i) * channels + c] = Sint16(samples[(frames - 1 - i) * channels + c] * gain);
    }
  }
}

}  // namespace

// The bank is decoded whole, and the effects the game plays are copied one
// after another into a bank of their own, which the mixer plays from (every
// effect is a window into it); the decoded whole, with the gaps between the
// effects, is let go.
bool Effects::readBank() {
  // One attempt for each bank: after a failure later calls return false at once, without reading
  // or logging again. Files still on their way do not count as an attempt.
  if (readTried_) return bank_ != nullptr;
  if (stillComing(indexPath_) || stillComing(bankPath_)) return false;  // read once both are there
  readTried_ = true;
  std::ifstream index(indexPath_);
  std::string word;
  double rate = 0;
  if (!(index >> word >> rate) || word != "rate" || rate <= 0) {
    log("ERROR: the sound effects' index cannot be read, playing without effects: " + indexPath_);
    return false;
  }
  auto* decoded = Mix_LoadWAV(bankPath_.c_str());
  if (!decoded) {
    log("ERROR: the sound effects cannot be read, playing without effects: " + bankPath_ + " (" + Mix_GetError() +
        ")");
    return false;
  }
  int mixRate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&mixRate, &format, &channels);
  const Uint32 frameBytes = Uint32(SDL_AUDIO_BITSIZE(format) / 8 * channels);
  // The index counts frames at its own rate, while Mix_LoadWAV has converted the samples to the
  // mixer's. With an index at 44100 and a mixer at 48000 in 16-bit stereo, first = 22050 becomes
  // frame 24000, byte 96000.
  const double scale = mixRate / rate;
  std::vector<Span> spans;
  std::string name;
  double first = 0, count = 0;
  // Reading stops at the first entry that does not parse; those after it are not seen.
  while (index >> name >> first >> count) {
    auto it = byName_.find(name);
    if (it == byName_.end()) continue;  // an effect the game does not use
    Uint32 from = Uint32(std::lround(first * scale)) * frameBytes, length = Uint32(std::lround(count * scale)) * frameBytes;
    if (first < 0 || count <= 0 || from + length > decoded->alen) {
      log("ERROR: the sound effect " + name + " lies outside the bank; it stays silent");
      continue;
    }
    spans.push_back({size_t(it->second), from, length, count / rate * 1000});
  }
  keepEffects(decoded->abuf, spans);
  Mix_FreeChunk(decoded);
  for (const Effect& effect : effects_) {
    if (!effect.chunk) log("ERROR: the sound effect " + effect.name + " is not in the bank; it stays silent");
  }
  return bank_ != nullptr;
}

void Effects::keepEffects(const Uint8* decoded, const std::vector<Span>& spans) {
  // The extra byte keeps the allocation above zero when no span was found, so bank_ still tells
  // that the bank was read.
  size_t bytes = 1;
  for (const Span& span : spans) bytes += span.length;
  auto* kept = static_cast<Uint8*>(SDL_malloc(bytes));
  if (!kept) {
    log("ERROR: no memory for the sound effects, playing without effects");
    return;
  }
  bank_ = kept;
  int mixRate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&mixRate, &format, &channels);
  for (const Span& span : spans) {
    Effect& effect = effects_[span.effect];
    std::memcpy(kept, decoded + span.from, span.length);
    fadeEdges(kept, span.length, format, channels, mixRate);
    if (effect.chunk) Mix_FreeChunk(static_cast<Mix_Chunk*>(effect.chunk));  // named twice: the last one holds
    // The chunk points into bank_ and owns no samples: freeing a chunk leaves the bytes alone, and
    // bank_ must outlive every chunk.
    auto* chunk = Mix_QuickLoad_RAW(kept, span.length);
    Mix_VolumeChunk(chunk, int(std::lround(std::clamp(effect.rule.gain, 0.0, 1.0) * MIX_MAX_VOLUME)));
    effect.chunk = chunk;
    effect.lengthMs = span.ms;
    kept += span.length;
  }
}

// The order matters: channels stop before their chunks go, and the chunks go before the buffer
// they point into.
void Effects::releaseBank() {
  if (mixer_) Mix_HaltChannel(-1);
  for (Effect& effect : effects_) {
    if (effect.chunk) Mix_FreeChunk(static_cast<Mix_Chunk*>(effect.chunk));
    effect.chunk = nullptr;
    effect.lengthMs = 0;
  }
  SDL_free(bank_);
  bank_ = nullptr;
  for (Voice& voice : voices_) voice = {};
}

void Effects::play(std::string_view name) {
  // Decoding happens ahead of the timer, so the readBank() inside start() finds the work done and
  // cost_ measures starts alone.
  if (mixer_) readBank();  // once; not the cost of a start
  const Uint64 t0 = SDL_GetPerformanceCounter();
  start(name);
  const double ms = double(SDL_GetPerformanceCounter() - t0) * 1000 / double(SDL_GetPerformanceFrequency());
  ++cost_.calls;
  cost_.totalMs += ms;
  cost_.maxMs = std::max(cost_.maxMs, ms);
}

void Effects::start(std::string_view name) {
  const double now = runtime().now();
  auto it = byName_.find(name);
  if (it == byName_.end()) {
    logOnce("ERROR: no sound effect is called " + std::string(name));
    return remember({now, std::string(name), EffectOutcome::unknown});
  }
  const int index = it->second;
  Effect& effect = effects_[size_t(index)];
  if (held_ || volume_ <= 0) return note(effect, now, EffectOutcome::silent);
  if (mixer_ && !readBank()) return note(effect, now, EffectOutcome::silent);
  // With a gap of 50 and a last start at 1000, a request at 1040 is refused and one at 1050
  // passes. Refused requests do not move lastStart, so they never lengthen the wait.
  if (now - effect.lastStart < effect.rule.gapMs) return note(effect, now, EffectOutcome::tooSoon);
  int sameNow = int(std::count_if(std::begin(voices_), std::end(voices_),
                                  [&](const Voice& v) { return v.effect == index && v.endsAt > now; }));
  if (sameNow >= effect.rule.voices) return note(effect, now, EffectOutcome::tooMany);
  // Asked last, because freeChannel() may stop another effect; by now nothing else can refuse this
  // start.
  int channel = freeChannel(effect.rule.priority, now);
  if (channel < 0) return note(effect, now, EffectOutcome::crowded);
  if (mixer_ && effect.chunk) Mix_PlayChannel(channel, static_cast<Mix_Chunk*>(effect.chunk), 0);
  // An effect with no known length still holds its channel for 1 ms.
  voices_[channel] = {index, now + std::max(effect.lengthMs, 1.0), ++started_};
  effect.lastStart = now;
  note(effect, now, EffectOutcome::played);
}

// A free channel, or else the one whose effect matters least (the oldest of
// those), stopped, if it matters less than the one to start; -1 if none.
int Effects::freeChannel(int priority, double now) {
  int victim = -1;
  for (int ch = 0; ch < kChannels; ++ch) {
    const Voice& v = voices_[ch];
    if (v.effect < 0 || v.endsAt <= now) return ch;
    int p = effects_[size_t(v.effect)].rule.priority;
    if (p >= priority) continue;
    if (victim < 0) {
      victim = ch;
      continue;
    }
    const Voice& w = voices_[victim];
    int q = effects_[size_t(w.effect)].rule.priority;
    if (p < q || (p == q && v.order < w.order)) victim = ch;
  }
  if (victim >= 0 && mixer_) Mix_HaltChannel(victim);
  return victim;
}

// Keeps asked equal to played plus dropped. Unknown names have no effect to count on and go
// straight to remember().
void Effects::note(Effect& effect, double now, EffectOutcome outcome) {
  ++effect.tally.asked;
  (outcome == EffectOutcome::played ? effect.tally.played : effect.tally.dropped) += 1;
  remember({now, effect.name, outcome});
}

void Effects::remember(EffectEvent event) {
  if (recent_.size() == kRecentEvents) recent_.pop_front();
  recent_.push_back(std::move(event));
}

void Effects::setVolume(double volume) {
  volume = std::clamp(volume, 0.0, 1.0);
  if (volume == volume_) return;
  volume_ = volume;
  applyVolume();
}

void Effects::applyVolume() {
  if (mixer_) Mix_MasterVolume(int(std::lround(volume_ * MIX_MAX_VOLUME)));
}

// The voices are cleared with the channels, or the stopped effects would count against the limits
// until their endsAt. lastStart stays, so gaps still hold.
void Effects::stopAll() {
  if (mixer_) Mix_HaltChannel(-1);
  for (Voice& voice : voices_) voice = {};
}

Effects::Tally Effects::tally(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? Tally{} : effects_[size_t(it->second)].tally;
}

int Effects::sounding() const {
  const double now = runtime().now();
  return int(std::count_if(std::begin(voices_), std::end(voices_), [&](const Voice& v) { return v.endsAt > now; }));
}

// 0 for an unknown name, and for an effect whose samples have not been read.
double Effects::lengthMs(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? 0 : effects_[size_t(it->second)].lengthMs;
}

// Events run from oldest to newest and include unknown names; tallies list only effects asked for
// at least once.
nlohmann::json Effects::record() const {
  nlohmann::json events = nlohmann::json::array(), tallies = nlohmann::json::object();
  for (const EffectEvent& e : recent_) events.push_back({{"at", e.at}, {"name", e.name}, {"outcome", outcomeName(e.outcome)}});
  for (const Effect& e : effects_) {
    if (e.tally.asked > 0) tallies[e.name] = {{"asked", e.tally.asked}, {"played", e.tally.played}, {"dropped", e.tally.dropped}};
  }
  return {{"volume", volume_}, {"events", events}, {"tallies", tallies}};
}

// Voices and lastStart are untouched, so clearing does not change which effects may start next.
void Effects::clearRecord() {
  recent_.clear();
  for (Effect& effect : effects_) effect.tally = {};
}

}  // namespace engine
