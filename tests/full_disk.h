#pragma once
// A full disk while it lives: past `bytes` every write of the process fails
// (as a full disk fails it), and the signal such a write raises is ignored.

#include <signal.h>
#include <sys/resource.h>

struct FullDisk {
  rlimit old{};
  void (*oldHandler)(int);
  explicit FullDisk(rlim_t bytes = 1024) {
    getrlimit(RLIMIT_FSIZE, &old);
    oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit tight = old;
    tight.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &tight);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
  }
};
