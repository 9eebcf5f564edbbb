#pragma once
// The retained display tree: groups hold children in draw order; every object
// has a position, scale, rotation, opacity, anchor and a content-space box.
// Parents own their children. Everyone else keeps a std::weak_ptr (or a
// shared_ptr when it owns the object's lifetime); removeSelf() takes an object
// out of the live tree at once, and the memory goes with its last owner.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/bitmap.h"
#include "engine/geometry.h"
#include "engine/text.h"

namespace engine {

class Group;
class Renderer;
struct DrawState;

enum class TouchPhase { began, moved, ended, cancelled };

struct TouchEvent {
  TouchPhase phase = TouchPhase::began;
  int id = 0;
  double x = 0, y = 0;            // content coordinates now
  double xStart = 0, yStart = 0;  // where the touch began
};

struct TapEvent {
  double x = 0, y = 0;
};

// A turn of the mouse wheel at the pointer (content coordinates), in notches:
// dx to the right, dy away from the player (the way a page scrolls up). A
// precise wheel or a touchpad gives fractions.
struct WheelEvent {
  double x = 0, y = 0;
  double dx = 0, dy = 0;
};

// A listener returns true to consume the event; false lets it reach what lies below.
using TouchListener = std::function<bool(const TouchEvent&)>;
using TapListener = std::function<bool(const TapEvent&)>;

enum class BlendMode { normal, add };

// Shading that fades a shape out along a direction (y grows downward).
// Points whose position along `direction` (0 at the start side, 1 at the far
// side) lies below `progress` are wiped out; `smoothness` widens the edge.
struct LinearWipe {
  double dirX = 1, dirY = 0;
  double smoothness = 0;
  double progress = 0;
  double alphaAt(double t) const;  // t in [0, 1] along the direction
};

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  DisplayObject() = default;
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;
  virtual ~DisplayObject() = default;

  double x = 0, y = 0;
  double xScale = 1, yScale = 1;
  double rotation = 0;  // degrees, clockwise
  double alpha = 1;
  bool isVisible = true;
  double anchorX = 0.5, anchorY = 0.5;
  Color fill = kWhite;  // fill colour of shapes and text, tint of images and sprites
  BlendMode blend = BlendMode::normal;
  // The object hides everything drawn before it in its parent's view (an
  // opaque full-screen backdrop and what lies on it): while it is shown at
  // full opacity, its earlier siblings are not drawn, nor their pictures decoded.
  bool coversWhatIsBehind = false;
  std::string name;  // found by scripts and dumps
  TouchListener onTouch;
  TapListener onTap;
  // The mouse wheel over the object drags it as a finger would: its onTouch
  // gets a touch that begins at the pointer and ends kWheelNotch units away
  // for each notch, so what a drag does (bounds, a glide) the wheel does too.
  bool dragsOnWheel = false;

  void setScale(double s) { xScale = yScale = s; }
  void setFillColor(double r, double g, double b, double a = 1) { fill = {float(r), float(g), float(b), float(a)}; }

  Group* parent() const { return parent_; }
  // Takes the object out of the tree: it is not drawn, takes no input and its
  // timers, transitions and frame listeners never fire again.
  void removeSelf();
  bool removed() const { return removed_; }
  // In the tree under the stage root, with no removed ancestor.
  bool alive() const;
  void toFront();
  void toBack();

  // Size before scaling: an image's is the width and height newImage made it at.
  virtual double width() const { return 0; }
  virtual double height() const { return 0; }

  Affine localTransform() const;
  Affine contentTransform() const;  // local to content coordinates
  Bounds contentBounds() const;
  Bounds toContent(const Bounds& local) const;  // the box around a local rectangle, in content coordinates
  double effectiveAlpha() const;      // alpha multiplied down from the root
  bool effectivelyShown() const;       // visible and not fully transparent all the way up

  // Hit test in local coordinates (before this object's own transform is undone).
  virtual bool containsLocal(double lx, double ly) const;
  // The rectangle the object covers in its own coordinates, anchor applied.
  virtual Bounds localBounds() const;
  virtual void draw(Renderer& renderer, const DrawState& state) const;
  virtual bool isGroup() const { return false; }

 protected:
  friend class Group;
  Group* parent_ = nullptr;
  bool removed_ = false;
};

using ObjectRef = std::weak_ptr<DisplayObject>;

class Group : public DisplayObject {
 public:
  ~Group() override;
  bool isGroup() const override { return true; }
  // Moves `child` into this group at the top (or at `index` from the bottom).
  void insert(const std::shared_ptr<DisplayObject>& child);
  void insertAt(size_t index, const std::shared_ptr<DisplayObject>& child);
  const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }
  size_t numChildren() const;  // living children
  void removeAll();            // removeSelf on every child

  Bounds localBounds() const override;
  bool containsLocal(double lx, double ly) const override;
  void draw(Renderer& renderer, const DrawState& state) const override;
  double width() const override { return localBounds().empty() ? 0 : localBounds().width(); }
  double height() const override { return localBounds().empty() ? 0 : localBounds().height(); }

  // Drops removed children from the list; the engine calls it at a safe point of the frame.
  void flushRemoved();
  // The stage root: objects under it (through living groups) are alive.
  bool isRoot = false;

 protected:
  friend class DisplayObject;
  void detach(DisplayObject* child);
  std::vector<std::shared_ptr<DisplayObject>> children_;
  bool hasRemoved_ = false;
};

// A group that clips its children to a width × height box around its origin
// (anchor applies), and only takes touches inside it.
class Container : public Group {
 public:
  double boxWidth = 0, boxHeight = 0;
  double width() const override { return boxWidth; }
  double height() const override { return boxHeight; }
  Bounds localBounds() const override;
  bool containsLocal(double lx, double ly) const override;
  void draw(Renderer& renderer, const DrawState& state) const override;
};

// Frames of equal size cut from one image in reading order.
struct ImageSheet {
  std::shared_ptr<const Bitmap> bitmap;
  int frameWidth = 0, frameHeight = 0, numFrames = 0;
  std::string path;
  SourceRect frameRect(int frame) const;  // frame counted from 1; out of range clamps
};
std::shared_ptr<const ImageSheet> newImageSheet(const std::string& path, int frameWidth, int frameHeight, int numFrames);

// An image from a file or from one frame of a sheet, drawn at width × height.
class Image : public DisplayObject {
 public:
  std::string path;  // the picture's file (a sheet's, for a frame of one)
  std::shared_ptr<const Bitmap> bitmap;
  SourceRect source;
  double w = 0, h = 0;
  double width() const override { return w; }
  double height() const override { return h; }
  void draw(Renderer& renderer, const DrawState& state) const override;

  // Cuts the image by the mask's luminance (white shows, black hides); the
  // mask is stretched over the image and may be scaled and moved in its
  // local coordinates.
  void setMask(const std::string& maskPath);
  double maskScaleX = 1, maskScaleY = 1, maskX = 0, maskY = 0;
  const Bitmap* mask() const { return maskBitmap_.get(); }

 private:
  std::shared_ptr<const Bitmap> maskBitmap_;
  mutable std::shared_ptr<const Bitmap> masked_;
  mutable double maskedKey_[4] = {0, 0, 0, 0};
};

struct SpriteSequence {
  std::string name;
  std::vector<int> frames;  // frame numbers of the sheet, from 1
  double time = 0;          // ms for one loop; 0 shows the first frame still
  int loopCount = 0;        // 0 loops forever
};

class Sprite : public DisplayObject {
 public:
  Sprite(std::shared_ptr<const ImageSheet> sheet, std::vector<SpriteSequence> sequences);
  double width() const override { return sheet_->frameWidth; }
  double height() const override { return sheet_->frameHeight; }
  void draw(Renderer& renderer, const DrawState& state) const override;

  void play();
  void pause();
  void setSequence(const std::string& name);  // an unknown name is logged and ignored
  void setFrame(int indexInSequence);          // from 1
  const std::string& sequence() const { return sequences_[current_].name; }
  bool isPlaying() const { return playing_; }
  int frame() const;        // index within the sequence, from 1
  int sheetFrame() const;   // frame number of the sheet
  const ImageSheet& sheet() const { return *sheet_; }
  std::function<void()> onSequenceEnded;  // a sequence with a loop count has played out

  // Advances the animation to the clock's time; the engine calls it every frame.
  void advance(double nowMs);

 private:
  std::shared_ptr<const ImageSheet> sheet_;
  std::vector<SpriteSequence> sequences_;
  size_t current_ = 0;
  bool playing_ = false;
  double elapsed_ = 0;  // ms into the sequence
  double lastMs_ = -1;
  int frameIndex_ = 0;  // from 0
  bool ended_ = false;
};

enum class TextAlign { left, center, right };

// A text in the game's font. With a width it wraps at word boundaries; lines
// are aligned inside the width. With a fit width, a text whose widest line
// would be wider is set in the largest smaller size that fits. The rendered
// picture is remade only when the string, size or widths change (colour is
// applied when drawing).
class Text : public DisplayObject {
 public:
  Text(std::string text, double fontSize, double boxWidth = 0, TextAlign align = TextAlign::left);
  void setText(const std::string& text);
  const std::string& text() const { return text_; }
  void setFontSize(double size);
  double fontSize() const { return fontSize_; }
  double shownFontSize() const;  // the size it is set in, after fitting
  void setBoxWidth(double boxWidth);
  // The widest the text may be in its own units; 0 lets it be as wide as it is.
  void setFitWidth(double fitWidth);
  const std::vector<std::string>& lines() const;
  double width() const override;
  double height() const override;
  // The rectangle its letters cover, aligned inside the box, in its own coordinates.
  Bounds inkBounds() const;
  void draw(Renderer& renderer, const DrawState& state) const override;

 private:
  void layout() const;
  std::string text_;
  double fontSize_;
  double boxWidth_;
  double fitWidth_ = 0;
  TextAlign align_;
  mutable bool dirty_ = true;
  mutable int shownSize_ = 0;
  mutable std::vector<std::string> lines_;
  mutable std::vector<double> lineWidths_;
  mutable double w_ = 0, h_ = 0, lineHeight_ = 0;
  mutable RenderedText rendered_;
};

// Shapes share fill, stroke and an optional linear wipe.
class Shape : public DisplayObject {
 public:
  Color strokeColor = kBlack;
  double strokeWidth = 0;
  std::optional<LinearWipe> wipe;
  void setStrokeColor(double r, double g, double b, double a = 1) { strokeColor = {float(r), float(g), float(b), float(a)}; }

 protected:
  // Draws a closed convex outline (local points, already anchored) filled, with its stroke and wipe.
  void drawOutline(Renderer& renderer, const DrawState& state, const std::vector<Vec2>& outline) const;
};

class Rect : public Shape {
 public:
  double w = 0, h = 0;
  double cornerRadius = 0;  // above 0 makes it a rounded rect
  double width() const override { return w; }
  double height() const override { return h; }
  void draw(Renderer& renderer, const DrawState& state) const override;
};

class Circle : public Shape {
 public:
  double radius = 0;
  double width() const override { return 2 * radius; }
  double height() const override { return 2 * radius; }
  void draw(Renderer& renderer, const DrawState& state) const override;
  bool containsLocal(double lx, double ly) const override;
};

// A polygon from its vertices, centred on their bounding box as the anchor says.
class Polygon : public Shape {
 public:
  std::vector<Vec2> vertices;
  double width() const override;
  double height() const override;
  void draw(Renderer& renderer, const DrawState& state) const override;
};

// A polyline through points given relative to the object's position.
class Line : public Shape {
 public:
  std::vector<Vec2> points;
  Bounds localBounds() const override;
  void draw(Renderer& renderer, const DrawState& state) const override;
};

// Factories: each builds the object into `parent` (at the top) and returns it.
std::shared_ptr<Group> newGroup(Group& parent);
std::shared_ptr<Container> newContainer(Group& parent, double width, double height);
// Image at its natural size when width or height is below 0.
std::shared_ptr<Image> newImage(Group& parent, const std::string& path, double width = -1, double height = -1);
std::shared_ptr<Image> newImage(Group& parent, const std::shared_ptr<const ImageSheet>& sheet, int frame,
                                double width = -1, double height = -1);
std::shared_ptr<Sprite> newSprite(Group& parent, const std::shared_ptr<const ImageSheet>& sheet,
                                  std::vector<SpriteSequence> sequences);
std::shared_ptr<Text> newText(Group& parent, const std::string& text, double x, double y, double fontSize,
                              double boxWidth = 0, TextAlign align = TextAlign::center);
std::shared_ptr<Rect> newRect(Group& parent, double x, double y, double width, double height);
std::shared_ptr<Rect> newRoundedRect(Group& parent, double x, double y, double width, double height, double radius);
std::shared_ptr<Circle> newCircle(Group& parent, double x, double y, double radius);
std::shared_ptr<Polygon> newPolygon(Group& parent, double x, double y, std::vector<Vec2> vertices);
std::shared_ptr<Line> newLine(Group& parent, std::vector<Vec2> points, double strokeWidth);

}  // namespace engine
