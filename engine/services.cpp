/*
 * Runs music, a simulated rewarded advert and the system hooks on the game's own thread. Work that
 * finishes later is noted first and delivered by polling: a mixer callback sets a flag, adverts
 * queue events, and the update methods turn both into callbacks. Timing comes from the runtime's
 * clock, so a silent run follows the same course as one with sound. Music requested before
 * Audio::open is parked and started by it, and Ads::load does nothing until Ads::init has run.
 */
#include "engine/services.h"

#include <SDL.h>
#include <SDL_mixer.h>
#ifdef __EMSCRIPTEN__
#include "engine/browser.h"
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <utility>

#include "engine/log.h"
#include "engine/runtime.h"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace engine {

Audio& audio() { return runtime().audio(); }
Ads& ads() { return runtime().ads(); }
System& system() { return runtime().system(); }

// ---------------------------------------------------------------- Audio

namespace {
constexpr int kDeviceBufferSamples = 2048;
// The silent driver closes only after a few of its buffers' time: short
// buffers let a headless run end at once.
constexpr int kSilentBufferSamples = 256;
// SDL_mixer forbids mixer calls inside its finish callback, so the callback only raises this flag,
// and Audio::update picks it up on the game's thread.
std::atomic<bool> musicFinished{false};
void noteMusicFinished() { musicFinished = true; }  // runs on the audio thread
}  // namespace

// Music is freed while the mixer is still open, and the mixer closes before its audio subsystem.
// Closing depends on mixerOpen_, since the mixer also runs on the dummy driver and after a lost
// device.
Audio::~Audio() {
  if (music_) {
    if (deviceOpen_) Mix_HaltMusic();
    Mix_FreeMusic(static_cast<Mix_Music*>(music_));
  }
  if (deviceOpen_) Mix_HookMusicFinished(nullptr);
  if (mixerOpen_) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void Audio::open(bool headless) {
  if (opened_) return;
  opened_ = true;
  headless_ = headless;
  if (!headless && openMixer(kDeviceBufferSamples)) {
    deviceOpen_ = true;
    Mix_HookMusicFinished(noteMusicFinished);
  } else {
    // Headless runs make no sound, but the mixer still runs (on SDL's dummy
    // driver): without it no track loads, so none could be measured or end.
    // Without a sound device the game plays on the same way, silent.
    if (!headless) log(std::string("ERROR: no sound device, playing without sound: ") + Mix_GetError());
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);  // over a driver the environment names
    if (!openMixer(kSilentBufferSamples)) log(std::string("ERROR: no sound mixer, tracks are not measured: ") + Mix_GetError());
  }
  // The waiting path is emptied as it is handed over, and opened_ is already true, so play starts
  // the track instead of parking it again.
  if (!waitingPath_.empty()) play(0, std::exchange(waitingPath_, {}), onComplete_);
}

bool Audio::openMixer(int bufferSamples) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, bufferSamples) != 0) {
    // Undoing the failed start lets the second attempt in open initialise audio afresh under the
    // dummy driver hint.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_Init(MIX_INIT_MP3);
  mixerOpen_ = true;
  return true;
}

void Audio::play(int channel, const std::string& path, std::function<void()> onComplete) {
  (void)channel;
  onComplete_ = std::move(onComplete);
  if (!opened_) {
    waitingPath_ = path;
    return;
  }
  // Replaying the same path reuses the loaded music and its measured length. After a failed load
  // music_ is null, so asking for that path again retries it.
  if (path != path_ || !music_) {
    if (music_) Mix_FreeMusic(static_cast<Mix_Music*>(music_));
    music_ = Mix_LoadMUS(path.c_str());
    path_ = path;
    if (!music_) {
      logOnce("ERROR: music could not be loaded: " + path + " (" + Mix_GetError() + ")");
      durationMs_ = 0;
      playing_ = false;
      return;
    }
    double seconds = Mix_MusicDuration(static_cast<Mix_Music*>(music_));
    // An unknown length is reported as a negative number and becomes 0; 12.5 seconds becomes
    // 12500.
    durationMs_ = seconds > 0 ? seconds * 1000 : 0;
  }
  startedAt_ = runtime().now();
  playing_ = true;
  if (deviceOpen_) {
    // A finish noted for the previous track but not yet collected would otherwise end this one at
    // the next update.
    musicFinished = false;
    Mix_PlayMusic(static_cast<Mix_Music*>(music_), 1);
    Mix_VolumeMusic(int(std::lround(volume_ * MIX_MAX_VOLUME)));
  }
}

void Audio::seek(int channel, double ms) {
  (void)channel;
  if (!playing_) return;
  ms = std::clamp(ms, 0.0, durationMs_);
  // The start is moved back to match: seeking to 3000 when the clock reads 10000 stores 7000, so
  // position returns 3000.
  startedAt_ = runtime().now() - ms;
  if (deviceOpen_) Mix_SetMusicPosition(ms / 1000.0);
}

void Audio::setVolume(int channel, double volume) {
  (void)channel;
  volume = std::clamp(volume, 0.0, 1.0);
  if (volume == volume_) return;
  volume_ = volume;
  if (deviceOpen_) Mix_VolumeMusic(int(std::lround(volume_ * MIX_MAX_VOLUME)));
}

double Audio::volume(int) const { return volume_; }

double Audio::position(int) const { return playing_ ? runtime().now() - startedAt_ : 0; }

void Audio::update(double nowMs) {
  if (!playing_) return;
  // With a device, exchange takes the flag down so one finish gives one completion. Without one
  // the clock decides: a 5000 ms track started at 1000 ends at 6000.
  bool done = deviceOpen_ ? musicFinished.exchange(false) : (durationMs_ > 0 && nowMs - startedAt_ >= durationMs_);
  if (!done) return;
  playing_ = false;
  // The callback may call play, which replaces onComplete_, so a copy is run and playing_ is
  // cleared beforehand.
  if (auto fn = onComplete_) fn();
}

void Audio::setPaused(bool paused) {
  if (!deviceOpen_ || !playing_) return;
  paused ? Mix_PauseMusic() : Mix_ResumeMusic();
}

void Audio::deviceLost() {
  if (!deviceOpen_) return;
  log("ERROR: the sound device was lost, playing on without sound");
  // Halting calls the finish hook, so the hook comes off first. The start time and playing_ stay
  // as they are for update's clock branch.
  Mix_HookMusicFinished(nullptr);
  Mix_HaltMusic();
  deviceOpen_ = false;
  // From here the track ends when it would have ended on the device.
}

// ---------------------------------------------------------------- Ads

void Ads::init(std::function<void(const AdEvent&)> handler, const std::string& sdkKey, bool headless,
               std::shared_ptr<Group> overlayParent) {
  handler_ = std::move(handler);
  headless_ = headless;
  overlayParent_ = std::move(overlayParent);
  started_ = true;
  emit({"init", "rewardedVideo", sdkKey.empty(), sdkKey.empty() ? "no SDK key" : ""});
}

// Queued events wait for the next update, so the handler does not run inside the call that caused
// them.
void Ads::emit(AdEvent e) { pending_.push_back(std::move(e)); }

void Ads::load(const std::string& type) {
  if (!started_ || loading_ || loaded_) return;
  (void)type;
  loading_ = true;
  // The due time is fixed here; a later setLoadDelay affects the next load, while failLoads_ is
  // read when this one falls due.
  loadDue_ = runtime().now() + loadDelay_;
}

bool Ads::isLoaded(const std::string&) const { return loaded_; }

void Ads::show(const std::string& type) {
  if (!loaded_ || showing_) return;
  loaded_ = false;
  showing_ = true;
  // Headless adverts last 0 ms and so end at the next update.
  showEnd_ = runtime().now() + showTime();
  emit({"displayed", type, false, ""});
  if (headless_ || !overlayParent_) return;
  overlay_ = newGroup(*overlayParent_);
  auto dim = newRect(*overlay_, 540, 960, 2160, 3840);
  dim->setFillColor(0.05, 0.04, 0.12);
  dim->onTouch = [](const TouchEvent&) { return true; };
  dim->onTap = [](const TapEvent&) { return true; };
  auto title = newText(*overlay_, "Advert", 540, 860, 90);
  title->setFillColor(1, 0.85, 0.4);
  countdown_ = newText(*overlay_, "", 540, 1000, 60);
}

void Ads::update(double nowMs) {
  if (loading_ && nowMs >= loadDue_) {
    loading_ = false;
    if (failLoads_) {
      emit({"failed", "rewardedVideo", true, "no fill"});
    } else {
      loaded_ = true;
      emit({"loaded", "rewardedVideo", false, ""});
    }
  }
  if (showing_) {
    if (overlay_) {
      overlay_->toFront();
      // Rounding up shows 3 from 3000 down to 2001 ms, then 2; the lower limit keeps a late frame
      // from going negative.
      countdown_->setText(std::to_string(int(std::ceil(std::max(0.0, showEnd_ - nowMs) / 1000))));
    }
    if (nowMs >= showEnd_) {
      showing_ = false;
      if (overlay_) overlay_->removeSelf();
      overlay_.reset();
      countdown_.reset();
      emit({"reward", "rewardedVideo", false, ""});
      emit({"closed", "rewardedVideo", false, ""});
    }
  }
  // The handler may call load or show and add events, so the queue is emptied before the loop, and
  // those additions wait for the next update.
  auto events = std::move(pending_);
  pending_.clear();
  for (auto& e : events)
    if (handler_) handler_(e);
}

// ---------------------------------------------------------------- System

double System::getTimer() const { return runtime().now(); }

void System::fireResume() {
  for (auto& fn : resume_) fn();
}

void System::fireExit() {
  if (exited_) return;
  // Set before the callbacks run, so one that calls fireExit again returns at once.
  exited_ = true;
  for (auto& fn : exit_) fn();
}

bool System::openURL(const std::string& url) {
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
    log("ERROR: refusing to open a non-web address: " + url);
    return false;
  }
#ifdef __EMSCRIPTEN__
  browser::openInNewTab(url);
  return true;
#else
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  pid_t pid;
  // Success means only that the process started; a failure inside xdg-open is not reported to the
  // caller.
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
    log("ERROR: could not open " + url);
    return false;
  }
  // Reap it later without blocking the frame.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
#endif
}

void System::tiltSample(double gx) {
  // Iterating over a copy lets a listener add or clear listeners during the call.
  auto listeners = tilt_;
  for (auto& fn : listeners) fn(gx);
}

}  // namespace engine
