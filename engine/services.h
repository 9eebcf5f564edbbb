#pragma once
// Thin platform services: music, the rewarded-video stand-in, system calls
// and tilt. Each has a real SDL backend and a headless one with the same calls.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"

namespace engine {

struct MixCapture;

// Music on numbered channels (one stream at a time, as the game needs). The
// mixer it opens plays the sound effects too (engine/effects.h).
class Audio {
 public:
  Audio();
  ~Audio();
  // Headless, or when no sound device opens (logged): no device is used,
  // but tracks are measured and their completion comes on the game's clock.
  // A track asked for before the sound opens starts as it opens.
  // Headless with `capturePath`, the mixer runs in step with the game's clock
  // and what it plays is written to that WAV file as the sound closes.
  void open(bool headless, const std::string& capturePath = {});
  // A captured mix is mixed up to the clock's `nowMs` (a buffer past at most)
  // before the frame's sounds start; the app calls it every frame.
  void keepPace(double nowMs);
  bool isOpen() const { return opened_; }
  bool available() const { return deviceOpen_; }
  // Plays a track from its start; `onComplete` runs (on the game's thread) when it ends.
  void play(int channel, const std::string& path, std::function<void()> onComplete);
  void seek(int channel, double ms);
  void setVolume(int channel, double volume);  // 0 to 1
  double volume(int channel) const;
  double position(int channel) const;  // ms into the playing track
  double duration() const { return durationMs_; }
  // Holds the music while nothing is shown (a hidden page), and lets it go on.
  void setPaused(bool paused);
  // Delivers completions; the app calls it every frame.
  void update(double nowMs);
  // The sound device went away (unplugged): the music goes on silently, on the game's clock.
  void deviceLost();

 private:
  bool openMixer(int bufferSamples);
  void startCapture(const std::string& path);
  void finishCapture();
  bool opened_ = false;
  std::unique_ptr<MixCapture> capture_;
  std::string waitingPath_;  // asked for before the sound opened
  bool headless_ = true;
  bool deviceOpen_ = false;
  bool mixerOpen_ = false;  // also headless, on SDL's dummy driver
  void* music_ = nullptr;  // Mix_Music
  std::string path_;
  double durationMs_ = 0;
  double startedAt_ = 0;  // clock time the track would have started at position 0
  bool playing_ = false;
  double volume_ = 1;
  std::function<void()> onComplete_;
};

// The rewarded-video stand-in. Events have a phase: "init", "loaded",
// "failed", "displayed", "closed", "reward".
struct AdEvent {
  std::string phase;
  std::string type = "rewardedVideo";
  bool isError = false;
  std::string response;
};

class Ads {
 public:
  // `overlayParent` is where the desktop stand-in draws its full-screen advert.
  void init(std::function<void(const AdEvent&)> handler, const std::string& sdkKey, bool headless,
            std::shared_ptr<Group> overlayParent);
  void load(const std::string& type);
  bool isLoaded(const std::string& type) const;
  void show(const std::string& type);
  void update(double nowMs);  // the app calls it every frame

  // Test controls: how long a load takes and whether loads fail.
  void setLoadDelay(double ms) { loadDelay_ = ms; }
  void setFailLoads(bool fail) { failLoads_ = fail; }
  double showTime() const { return headless_ ? 0 : 3000; }

 private:
  void emit(AdEvent e);
  std::function<void(const AdEvent&)> handler_;
  bool headless_ = true;
  bool started_ = false;
  bool loaded_ = false;
  bool loading_ = false;
  double loadDue_ = 0, loadDelay_ = 0;
  bool failLoads_ = false;
  bool showing_ = false;
  double showEnd_ = 0;
  std::shared_ptr<Group> overlayParent_;
  std::shared_ptr<Group> overlay_;
  std::shared_ptr<Text> countdown_;
  std::vector<AdEvent> pending_;
};

// System calls and the app's lifecycle events.
class System {
 public:
  double getTimer() const;  // ms since start
  int apiLevel() const { return 0; }  // 0: not Android
  void activateMultitouch() { multitouch_ = true; }
  bool multitouch() const { return multitouch_; }
  void hideStatusBar() {}
  void setDisplayMode(const std::string& mode) { displayMode_ = mode; }  // Android only; remembered
  const std::string& displayMode() const { return displayMode_; }

  void onResume(std::function<void()> fn) { resume_.push_back(std::move(fn)); }
  void onExit(std::function<void()> fn) { exit_.push_back(std::move(fn)); }
  void fireResume();
  void fireExit();  // once per run

  // Opens a web address in the desktop's browser (never through a shell), or in a new tab.
  bool openURL(const std::string& url);
  void requestExit() { exitRequested_ = true; }
  bool exitRequested() const { return exitRequested_; }
  // A page cannot close itself: the request is answered and forgotten.
  void cancelExitRequest() { exitRequested_ = false; }

  // Tilt: samples of the sideways gravity in g.
  void setHasAccelerometer(bool has) { hasAccelerometer_ = has; }
  bool hasAccelerometer() const { return hasAccelerometer_; }
  void setAccelerometerInterval(double ms) { accelerometerInterval_ = ms; }
  double accelerometerInterval() const { return accelerometerInterval_; }
  void onAccelerometer(std::function<void(double gx)> fn) { tilt_.push_back(std::move(fn)); }
  size_t accelerometerListeners() const { return tilt_.size(); }
  void clearAccelerometerListeners() { tilt_.clear(); }
  void tiltSample(double gx);

 private:
  bool multitouch_ = false;
  std::string displayMode_;
  std::vector<std::function<void()>> resume_, exit_;
  std::vector<std::function<void(double)>> tilt_;
  bool exited_ = false, exitRequested_ = false;
  bool hasAccelerometer_ = false;
  double accelerometerInterval_ = 0;
};

Audio& audio();
Ads& ads();
System& system();

}  // namespace engine
