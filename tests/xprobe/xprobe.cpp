// Looks at and pokes the game's window on an X display without a window
// manager, as the window tests need: the screen as a PPM, the window's box,
// and keys, clicks and wheel turns sent to the window. One command a run:
//   kz_xprobe wait-box X Y W H SECONDS   exits 0 once the window has that box
//   kz_xprobe wait-drawn SECONDS         exits 0 once the window shows a picture
//   kz_xprobe shot FILE                  the whole screen as a binary PPM
//   kz_xprobe key KEYSYM                 pressed and let go (F11, Return, ...)
//   kz_xprobe click X Y                  the left button at a point of the screen
//   kz_xprobe wheel X Y up|down          one notch of the wheel at a point of the screen
//   kz_xprobe focus in|out               the window is given the keyboard's focus, or it is taken away

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
};

// The shown top-level window (the game's: it is alone on the display).
Window gameWindow(Display* d, Box* box = nullptr) {
  Window root, parent, *children = nullptr, found = 0;
  unsigned count = 0;
  XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count);
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
    found = children[i];
    if (box) *box = {a.x, a.y, a.width, a.height};
  }
  if (children) XFree(children);
  return found;
}

int waitBox(Display* d, const Box& want, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  Box box;
  while (std::chrono::steady_clock::now() < until) {
    if (gameWindow(d, &box) && box.x == want.x && box.y == want.y && box.width == want.width &&
        box.height == want.height)
      return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::fprintf(stderr, "the window is at %d,%d, %d x %d\n", box.x, box.y, box.width, box.height);
  return 1;
}

// Whether the window's middle column shows more than one colour: the game
// has drawn a frame, so it has also read the events that came with the
// window's opening (a click within moments of the focus arriving is not
// taken as one).
bool drawn(Display* d, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.height < 2) return false;
  XImage* column = XGetImage(d, w, a.width / 2, 0, 1, unsigned(a.height), AllPlanes, ZPixmap);
  if (!column) return false;
  bool varied = false;
  for (int y = 1; y < a.height && !varied; ++y) varied = XGetPixel(column, 0, y) != XGetPixel(column, 0, 0);
  XDestroyImage(column);
  return varied;
}

int waitDrawn(Display* d, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (Window w = gameWindow(d); w && drawn(d, w)) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::fprintf(stderr, "the window shows no picture\n");
  return 1;
}

int shot(Display* d, const char* file) {
  Window root = DefaultRootWindow(d);
  XWindowAttributes a;
  XGetWindowAttributes(d, root, &a);
  XImage* image = XGetImage(d, root, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  FILE* out = std::fopen(file, "wb");
  if (!image || !out) return 1;
  std::fprintf(out, "P6\n%d %d\n255\n", a.width, a.height);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      const unsigned char rgb[3] = {(unsigned char)(p >> 16), (unsigned char)(p >> 8), (unsigned char)p};
      std::fwrite(rgb, 1, 3, out);
    }
  XDestroyImage(image);
  return std::fclose(out) == 0 ? 0 : 1;
}

int key(Display* d, Window w, const char* name) {
  XKeyEvent e{};
  e.display = d;
  e.window = w;
  e.root = DefaultRootWindow(d);
  e.same_screen = True;
  e.keycode = XKeysymToKeycode(d, XStringToKeysym(name));
  if (e.keycode == 0) return 1;
  for (int type : {KeyPress, KeyRelease}) {
    e.type = type;
    XSendEvent(d, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, reinterpret_cast<XEvent*>(&e));
  }
  return 0;
}

// A pointer event at a point of the window and of the screen.
template <class Event>
Event pointerEvent(Display* d, Window w, int x, int y, int screenX, int screenY) {
  Event e{};
  e.display = d;
  e.window = w;
  e.root = DefaultRootWindow(d);
  e.same_screen = True;
  e.x = x;
  e.y = y;
  e.x_root = screenX;
  e.y_root = screenY;
  return e;
}

// The pointer goes to the point first, as a hand would move it there.
int button(Display* d, Window w, int screenX, int screenY, unsigned which) {
  Window child;
  int x = 0, y = 0;
  XTranslateCoordinates(d, DefaultRootWindow(d), w, screenX, screenY, &x, &y, &child);
  auto move = pointerEvent<XMotionEvent>(d, w, x, y, screenX, screenY);
  move.type = MotionNotify;
  XSendEvent(d, w, True, PointerMotionMask, reinterpret_cast<XEvent*>(&move));
  auto e = pointerEvent<XButtonEvent>(d, w, x, y, screenX, screenY);
  e.button = which;
  e.type = ButtonPress;
  XSendEvent(d, w, True, ButtonPressMask, reinterpret_cast<XEvent*>(&e));
  e.type = ButtonRelease;
  e.state = Button1Mask << (which - 1);
  XSendEvent(d, w, True, ButtonReleaseMask, reinterpret_cast<XEvent*>(&e));
  return 0;
}

// A window the game makes and drops while it starts may go between listing
// and looking at it: that one is passed over, not a reason to stop.
int passOver(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  Display* d = XOpenDisplay(nullptr);
  if (!d || argc < 2) return 2;
  XSetErrorHandler(passOver);
  const std::string command = argv[1];
  int status = 2;
  if (command == "wait-box" && argc == 7) {
    status = waitBox(d, {std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])},
                     std::atof(argv[6]));
  } else if (command == "wait-drawn" && argc == 3) {
    status = waitDrawn(d, std::atof(argv[2]));
  } else if (command == "shot" && argc == 3) {
    status = shot(d, argv[2]);
  } else if (Window w = gameWindow(d); !w) {
    status = 1;
  } else if (command == "key" && argc == 3) {
    status = key(d, w, argv[2]);
  } else if (command == "click" && argc == 4) {
    status = button(d, w, std::atoi(argv[2]), std::atoi(argv[3]), Button1);
  } else if (command == "focus" && argc == 3) {
    XSetInputFocus(d, std::strcmp(argv[2], "in") == 0 ? w : None, RevertToNone, CurrentTime);
    status = 0;
  } else if (command == "wheel" && argc == 5) {
    status = button(d, w, std::atoi(argv[2]), std::atoi(argv[3]), std::strcmp(argv[4], "up") == 0 ? Button4 : Button5);
  }
  XSync(d, False);
  XCloseDisplay(d);
  return status;
}
