// LD_PRELOAD counter for measuring: draw calls and the swapping thread's CPU
// time per frame, one line a frame to $GLCOUNT_OUT: "<draw calls> <cpu ms>".
// It answers dlsym and the GetProcAddress calls too, as SDL finds GL through them.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

// Wrappers named after GL entry points bump one shared counter and forward to the driver, and a
// buffer swap writes the count out and clears it. Callers reach the wrappers by normal linking,
// through dlsym or through a GetProcAddress call, and the last two also store the driver's pointer
// they find. That store is shared by all the wrappers, which look a pointer up themselves when it
// is still empty.
typedef void (*voidfn)(void);
static unsigned long draws;
// Negative until the first swap, which has no earlier reading to subtract.
static double lastCpu = -1;
static FILE* out;

static double cpuMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}
static void frameEnd(void) {
  if (!out) {
    const char* p = getenv("GLCOUNT_OUT");
    out = fopen(p ? p : "/tmp/glcount.txt", "w");
  }
  double now = cpuMs();
  // The first swap only sets the baseline, so its draws are dropped. With the clock at 100.0 ms on
  // one swap and 104.5 ms on the next, and 30 draws between, the line reads "30 4.500". The flush
  // keeps finished lines if the process is killed.
  if (lastCpu >= 0 && out) { fprintf(out, "%lu %.3f\n", draws, now - lastCpu); fflush(out); }
  lastCpu = now;
  draws = 0;
}

static void* (*realDlsym)(void*, const char*);
static void* findReal(const char* name) {
  // A plain dlsym call here would land in this library's own dlsym, so the real one is fetched by
  // its versioned name.
  if (!realDlsym) realDlsym = dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
  void* f = realDlsym(RTLD_NEXT, name);
  if (!f) {
    // RTLD_NOLOAD only yields a handle to a library that is already loaded, so the lookup never
    // pulls in a second GL stack.
    void* gl = dlopen("libGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (gl) f = realDlsym(gl, name);
  }
  if (!f) {
    void* egl = dlopen("libEGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (egl) f = realDlsym(egl, name);
  }
  return f;
}

// The order must match names and ours, and the counted calls must stay ahead of GPA because loops
// use it as their end.
enum { DA, DE, DRE, DAI, DEI, END, CL, CLS, DP, GPA, GPAA, EGPA, SWAP, ESWAP, N };
static const char* names[N] = {"glDrawArrays", "glDrawElements", "glDrawRangeElements", "glDrawArraysInstanced",
                               "glDrawElementsInstanced", "glEnd", "glCallList", "glCallLists", "glDrawPixels",
                               "glXGetProcAddress", "glXGetProcAddressARB", "eglGetProcAddress", "glXSwapBuffers",
                               "eglSwapBuffers"};
static void* real[N];
// Resolves on first use and then reuses the pointer; a null result is not kept, so the next call
// searches again.
#define NEXT(i) (real[i] ? real[i] : (real[i] = findReal(names[i])))

void glDrawArrays(unsigned m, int f, int c) { draws++; ((void (*)(unsigned, int, int))NEXT(DA))(m, f, c); }
void glDrawElements(unsigned m, int c, unsigned t, const void* i) {
  draws++; ((void (*)(unsigned, int, unsigned, const void*))NEXT(DE))(m, c, t, i);
}
void glDrawRangeElements(unsigned m, unsigned s, unsigned e, int c, unsigned t, const void* i) {
  draws++; ((void (*)(unsigned, unsigned, unsigned, int, unsigned, const void*))NEXT(DRE))(m, s, e, c, t, i);
}
void glDrawArraysInstanced(unsigned m, int f, int c, int n) {
  // An instanced call counts once, whatever n is.
  draws++; ((void (*)(unsigned, int, int, int))NEXT(DAI))(m, f, c, n);
}
void glDrawElementsInstanced(unsigned m, int c, unsigned t, const void* i, int n) {
  draws++; ((void (*)(unsigned, int, unsigned, const void*, int))NEXT(DEI))(m, c, t, i, n);
}
void glEnd(void) { draws++; ((void (*)(void))NEXT(END))(); }
void glCallList(unsigned l) { draws++; ((void (*)(unsigned))NEXT(CL))(l); }
void glCallLists(int n, unsigned t, const void* l) { draws++; ((void (*)(int, unsigned, const void*))NEXT(CLS))(n, t, l); }
void glDrawPixels(int w, int h, unsigned f, unsigned t, const void* p) {
  draws++; ((void (*)(int, int, unsigned, unsigned, const void*))NEXT(DP))(w, h, f, t, p);
}
// The frame closes before the real swap, so the swap's own CPU time falls into the next frame.
void glXSwapBuffers(void* d, unsigned long w) { frameEnd(); ((void (*)(void*, unsigned long))NEXT(SWAP))(d, w); }
unsigned eglSwapBuffers(void* d, void* s) { frameEnd(); return ((unsigned (*)(void*, void*))NEXT(ESWAP))(d, s); }

static void* ourFor(const char* name);
voidfn glXGetProcAddressARB(const unsigned char* name) {
  void* f = ourFor((const char*)name);
  // Keeps the driver's pointer for a counted call before handing out the wrapper; the first
  // pointer stored wins.
  if (f) { int i; for (i = 0; i < GPA; ++i) if (!strcmp(names[i], (const char*)name) && !real[i]) real[i] = ((void* (*)(const unsigned char*))NEXT(GPAA))(name); return (voidfn)f; }
  return ((voidfn(*)(const unsigned char*))NEXT(GPAA))(name);
}
voidfn glXGetProcAddress(const unsigned char* name) { return glXGetProcAddressARB(name); }
voidfn eglGetProcAddress(const char* name) {
  void* f = ourFor(name);
  if (f) { int i; for (i = 0; i < GPA; ++i) if (!strcmp(names[i], name) && !real[i]) real[i] = ((void* (*)(const char*))NEXT(EGPA))(name); return (voidfn)f; }
  return ((voidfn(*)(const char*))NEXT(EGPA))(name);
}

static void* ours[N] = {(void*)glDrawArrays, (void*)glDrawElements, (void*)glDrawRangeElements,
                        (void*)glDrawArraysInstanced, (void*)glDrawElementsInstanced, (void*)glEnd,
                        (void*)glCallList, (void*)glCallLists, (void*)glDrawPixels, (void*)glXGetProcAddress,
                        (void*)glXGetProcAddressARB, (void*)eglGetProcAddress, (void*)glXSwapBuffers,
                        (void*)eglSwapBuffers};
static void* ourFor(const char* name) {
  int i;
  for (i = 0; i < N; ++i) if (!strcmp(names[i], name)) return ours[i];
  return 0;
}

void* dlsym(void* handle, const char* name) {
  if (!realDlsym) realDlsym = dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
  void* f = ourFor(name);
  // RTLD_NEXT requests go straight to the real dlsym, so a caller asking for the next definition
  // is not handed a wrapper.
  if (f && handle != RTLD_NEXT) {
    int i;
    for (i = 0; i < N; ++i)
      if (!strcmp(names[i], name) && !real[i]) real[i] = realDlsym(handle, name);
    return f;
  }
  return realDlsym(handle, name);
}
