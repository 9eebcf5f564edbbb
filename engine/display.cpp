/*
 * Keeps the tree of things shown on screen and turns it into draw calls. Each group holds its
 * children by shared pointers, in back-to-front order, while a child points back at its parent
 * with a raw pointer that the group must clear. Drawing goes down the tree, combining transform
 * and opacity at each level, until a leaf hands a picture or an outline to the renderer; questions
 * about place, opacity or being shown climb the parent pointers instead. Removal takes two steps:
 * an object is first marked, then dropped from its parent's list when that group is flushed.
 * Sprites move on with the time passed to them, and text is laid out when something first asks for
 * its size, lines or picture.
 */
#include "engine/display.h"

#include <algorithm>
#include <cmath>

#include "engine/arrivals.h"
#include "engine/assets.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/text.h"

namespace engine {

// Opacity of the wipe at position t: 0 behind `progress`, rising to 1 over the next `smoothness`.
// With progress 0.4 and smoothness 0.2, t = 0.4 gives 0, 0.5 gives 0.5 and 0.6 or more gives 1.
double LinearWipe::alphaAt(double t) const {
  // A wipe with no soft edge switches at `progress` itself, which also keeps the division below
  // from dividing by zero.
  if (smoothness <= 0) return t < progress ? 0 : 1;
  return std::clamp((t - progress) / smoothness, 0.0, 1.0);
}

// ---------------------------------------------------------------- DisplayObject

void DisplayObject::removeSelf() {
  // A second call does nothing, so the parent is told of each removal once.
  if (removed_) return;
  removed_ = true;
  // The handlers may hold references, even to this object; clearing them lets those go at once
  // instead of when the object is freed.
  onTouch = nullptr;
  onTap = nullptr;
  // `parent_` stays set after this; the parent's flushRemoved clears it when it drops the entry.
  if (parent_) parent_->detach(this);
}

// True only if neither this object nor an ancestor is removed and the topmost one is a root group.
// A tree that was built but not yet inserted under a root is therefore not alive.
bool DisplayObject::alive() const {
  const DisplayObject* o = this;
  while (o) {
    if (o->removed_) return false;
    // isGroup() has to be tested before the cast, since the top of a loose tree can be a plain
    // object.
    if (!o->parent_) return o->isGroup() && static_cast<const Group*>(o)->isRoot;
    o = o->parent_;
  }
  return false;
}

// Later children are drawn over earlier ones, so the front is the end of the list.
void DisplayObject::toFront() {
  if (!parent_ || removed_) return;
  auto& list = parent_->children_;
  auto it = std::find_if(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; });
  if (it == list.end()) return;
  // Moves this one entry and keeps the others in order: bringing B to the front of A B C D gives A
  // C D B.
  std::rotate(it, it + 1, list.end());
}

void DisplayObject::toBack() {
  if (!parent_ || removed_) return;
  auto& list = parent_->children_;
  auto it = std::find_if(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; });
  if (it == list.end()) return;
  // The mirror of toFront: sending C to the back of A B C D gives C A B D.
  std::rotate(list.begin(), it, it + 1);
}

Affine DisplayObject::localTransform() const { return Affine::fromTRS(x, y, rotation, xScale, yScale); }

Affine DisplayObject::contentTransform() const {
  Affine m = localTransform();
  // Each parent goes on the left, so a point passes through the object's own transform first and
  // the outermost group's last.
  for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->localTransform() * m;
  return m;
}

Bounds DisplayObject::localBounds() const {
  double w = width(), h = height();
  return {-anchorX * w, -anchorY * h, (1 - anchorX) * w, (1 - anchorY) * h};
}

Bounds DisplayObject::contentBounds() const { return toContent(localBounds()); }

// Moves all four corners, because after a turn any of them may be the outermost. The result is the
// upright box round them: a 10 × 10 square turned 45 degrees gives one about 14.1 wide.
Bounds DisplayObject::toContent(const Bounds& local) const {
  Bounds out;
  if (local.empty()) return out;
  Affine m = contentTransform();
  for (auto [px, py] : {std::pair{local.xMin, local.yMin}, {local.xMax, local.yMin}, {local.xMin, local.yMax},
                        {local.xMax, local.yMax}}) {
    Vec2 p = m.apply(px, py);
    out.include(p.x, p.y);
  }
  return out;
}

double DisplayObject::effectiveAlpha() const {
  // Each level counts between 0 and 1, as drawing counts it, so an easing
  // that overshoots for a moment (1.1, or -0.1) gives what is really drawn.
  double a = std::clamp(alpha, 0.0, 1.0);
  for (const DisplayObject* p = parent_; p; p = p->parent_) a *= std::clamp(p->alpha, 0.0, 1.0);
  return a;
}

// Unlike alive(), this does not ask for a root: it checks only that nothing on the way up is
// hidden, fully clear or removed.
bool DisplayObject::effectivelyShown() const {
  for (const DisplayObject* o = this; o; o = o->parent_)
    if (!o->isVisible || o->alpha <= 0 || o->removed_) return false;
  return true;
}

bool DisplayObject::containsLocal(double lx, double ly) const { return localBounds().contains(lx, ly); }

void DisplayObject::draw(Renderer&, const DrawState&) const {}

// ---------------------------------------------------------------- Group

Group::~Group() {
  // Children held elsewhere outlive the group, and their raw parent pointer would be left
  // dangling.
  for (auto& c : children_)
    if (c && c->parent_ == this) c->parent_ = nullptr;
}

void Group::insert(const std::shared_ptr<DisplayObject>& child) { insertAt(children_.size(), child); }

// Puts the child at `index`, taking it out of its present group first so that it is never in two
// lists. The entry is erased at once here, unlike in detach, so this must not run inside a loop
// over either list.
void Group::insertAt(size_t index, const std::shared_ptr<DisplayObject>& child) {
  // A removed object cannot come back; a new one has to be made.
  if (!child || child.get() == this || child->removed_) return;
  // Within one group the index counts places after the child has been taken out: moving A to index
  // 2 in A B C leaves B C, then gives B C A.
  if (child->parent_ == this) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
  } else if (child->parent_) {
    Group* old = child->parent_;
    auto it = std::find(old->children_.begin(), old->children_.end(), child);
    if (it != old->children_.end()) old->children_.erase(it);
  }
  child->parent_ = this;
  // An index past the end puts the child in front. Entries marked removed but not yet flushed
  // still count as places.
  children_.insert(children_.begin() + std::min(index, children_.size()), child);
}

// Removed children stay in the list until the flush, so its size alone would count too many.
size_t Group::numChildren() const {
  return std::count_if(children_.begin(), children_.end(), [](const auto& c) { return !c->removed(); });
}

// Marks the children without shortening the list, so the index stays right; flushRemoved empties
// it later.
void Group::removeAll() {
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->removeSelf();
}

void Group::detach(DisplayObject* child) {
  // The entry stays in the list (marked removed) until the frame's flush, so
  // a loop over the children that removes one of them stays valid.
  (void)child;
  // One flush serves however many removals come before it. It is given a weak reference, so a
  // waiting flush does not keep the group alive.
  if (!hasRemoved_) {
    hasRemoved_ = true;
    detail::scheduleFlush(weak_from_this());
  }
}

void Group::flushRemoved() {
  if (!hasRemoved_) return;
  // Cleared before anything is freed, so that a removal set off by freeing a child schedules a
  // flush of its own.
  hasRemoved_ = false;
  // Removed children are moved out before they are freed, so whatever their destructors set off
  // finds the list already in order.
  std::vector<std::shared_ptr<DisplayObject>> dropped;
  // The stable form keeps the remaining children in drawing order.
  auto keep = std::stable_partition(children_.begin(), children_.end(), [](const auto& c) { return !c->removed(); });
  dropped.assign(std::make_move_iterator(keep), std::make_move_iterator(children_.end()));
  children_.erase(keep, children_.end());
  for (auto& c : dropped)
    if (c->parent_ == this) c->parent_ = nullptr;
  // `dropped` frees here whatever nobody else holds.
}

// The box round the children's boxes, in this group's coordinates; nested groups work theirs out
// the same way. Children with zero alpha still count here, though hidden ones do not.
Bounds Group::localBounds() const {
  Bounds out;
  for (const auto& c : children_) {
    if (c->removed() || !c->isVisible) continue;
    Bounds b = c->localBounds();
    if (b.empty()) continue;
    Affine m = c->localTransform();
    for (auto [px, py] : {std::pair{b.xMin, b.yMin}, {b.xMax, b.yMin}, {b.xMin, b.yMax}, {b.xMax, b.yMax}}) {
      Vec2 p = m.apply(px, py);
      out.include(p.x, p.y);
    }
  }
  return out;
}

// Takes the point back into each child's coordinates and lets the child decide, so gaps between
// children are not part of the group. Fully clear children are passed over, unlike in localBounds.
bool Group::containsLocal(double lx, double ly) const {
  for (const auto& c : children_) {
    if (c->removed() || !c->isVisible || c->alpha <= 0) continue;
    Vec2 p = c->localTransform().inverse().apply(lx, ly);
    if (c->containsLocal(p.x, p.y)) return true;
  }
  return false;
}

void Group::draw(Renderer& renderer, const DrawState& state) const {
  // Searches from the front for the nearest child that hides everything behind it, and starts
  // drawing there. With five children and such a one at index 3, only 3 and 4 are drawn; with
  // none, the search ends at 0 and all are considered.
  size_t first = renderer.honoursCovers() ? children_.size() : 0;
  while (first > 0) {
    const DisplayObject& c = *children_[--first];
    if (c.coversWhatIsBehind && !c.removed() && c.isVisible && c.alpha >= 1) break;
  }
  for (size_t i = first; i < children_.size(); ++i) {
    const DisplayObject& c = *children_[i];
    if (c.removed() || !c.isVisible || c.alpha <= 0) continue;
    // Opacity above 1 is cut here and zero or less was skipped above, which matches what
    // effectiveAlpha reports.
    DrawState s{state.transform * c.localTransform(), state.alpha * std::min(1.0, c.alpha)};
    c.draw(renderer, s);
  }
}

// ---------------------------------------------------------------- Container

Bounds Container::localBounds() const { return DisplayObject::localBounds(); }

// The box limits what can be hit just as it limits what is drawn: a child's part outside it does
// not count.
bool Container::containsLocal(double lx, double ly) const {
  return DisplayObject::localBounds().contains(lx, ly) && Group::containsLocal(lx, ly);
}

// Clips the children to the container's box. The clip is an upright rectangle, so for a turned
// container it is the larger box round the turned corners.
void Container::draw(Renderer& renderer, const DrawState& state) const {
  Bounds local = DisplayObject::localBounds();
  Bounds clip;
  for (auto [px, py] : {std::pair{local.xMin, local.yMin}, {local.xMax, local.yMin}, {local.xMin, local.yMax},
                        {local.xMax, local.yMax}}) {
    Vec2 p = state.transform.apply(px, py);
    clip.include(p.x, p.y);
  }
  // The push and pop must stay paired round the children, or the clip would carry over to whatever
  // is drawn next.
  renderer.pushClip(clip);
  Group::draw(renderer, state);
  renderer.popClip();
}

// ---------------------------------------------------------------- Sheets and images

SourceRect ImageSheet::frameRect(int frame) const {
  // Frames count from 1, left to right and then down, and numbers out of range take the nearest
  // frame. In a picture 256 wide with 64 × 64 frames there are 4 to a row, so frame 6 has index 5
  // and starts at (64, 64).
  int count = std::max(1, numFrames);
  frame = std::clamp(frame, 1, count) - 1;
  int bw = bitmap ? bitmap->width() : 0;
  // A placeholder is not laid out in frames, so all of it is shown for whichever frame is asked.
  if (bitmap && bitmap->placeholder()) return bitmap->whole();
  int perRow = std::max(1, frameWidth > 0 ? bw / frameWidth : 1);
  return {(frame % perRow) * frameWidth, (frame / perRow) * frameHeight, frameWidth, frameHeight};
}

std::shared_ptr<const ImageSheet> newImageSheet(const std::string& path, int frameWidth, int frameHeight,
                                                int numFrames) {
  auto sheet = std::make_shared<ImageSheet>();
  sheet->bitmap = loadBitmap(path);
  // Sizes of at least 1 keep frameRect from returning an empty rectangle.
  sheet->frameWidth = std::max(1, frameWidth);
  sheet->frameHeight = std::max(1, frameHeight);
  sheet->numFrames = std::max(1, numFrames);
  sheet->path = path;
  return sheet;
}

void Image::setMask(const std::string& maskPath) {
  maskBitmap_ = loadBitmap(maskPath);
  // The key checked in draw holds only the mask's scale and offset, so a new mask has to discard
  // the old result here.
  masked_.reset();
}

void Image::draw(Renderer& renderer, const DrawState& state) const {
  if (!bitmap) return;
  Color tint = fill;
  // The tint is a copy; changing `fill` itself would fade the image further at every draw.
  tint.a = float(fill.a * state.alpha);
  if (!maskBitmap_) {
    renderer.image(*bitmap, source, state.transform, localBounds(), tint, blend);
    return;
  }
  if (!renderer.drawsPixels()) {  // the picture and its mask are what masking will read
    renderer.image(*bitmap, source, state.transform, localBounds(), tint, blend);
    renderer.image(*maskBitmap_, maskBitmap_->whole(), state.transform, localBounds(), tint, blend);
    return;
  }
  if (bitmap->arriving() || maskBitmap_->arriving()) {  // masked once both are there
    noteWaitingPicture();
    return;
  }
  // The masked picture is kept and made again only when the mask's scale or offset changes.
  // Animating those four values therefore costs a new picture at each changed step.
  double key[4] = {maskScaleX, maskScaleY, maskX, maskY};
  if (!masked_ || !std::equal(key, key + 4, maskedKey_)) {
    masked_ = applyMask(*bitmap, source, *maskBitmap_, w, h, maskScaleX, maskScaleY, maskX, maskY);
    std::copy(key, key + 4, maskedKey_);
  }
  renderer.image(*masked_, masked_->whole(), state.transform, localBounds(), tint, blend);
}

// ---------------------------------------------------------------- Sprite

Sprite::Sprite(std::shared_ptr<const ImageSheet> sheet, std::vector<SpriteSequence> sequences)
    : sheet_(std::move(sheet)), sequences_(std::move(sequences)) {
  // With no sequences given, one named "default" runs through the sheet's frames in order.
  if (sequences_.empty()) {
    SpriteSequence all{"default", {}, 1000, 0};
    for (int f = 1; f <= sheet_->numFrames; ++f) all.frames.push_back(f);
    sequences_.push_back(all);
  }
  // No sequence may be left without frames: sheetFrame indexes the list and setFrame divides by
  // its size.
  for (auto& s : sequences_)
    if (s.frames.empty()) s.frames.push_back(1);
}

// Goes on from where pause left off, or from the first frame if the sequence had ended. The sprite
// must already be owned by a shared pointer, as shared_from_this needs one.
void Sprite::play() {
  if (playing_ || removed()) return;
  playing_ = true;
  // Without a runtime, -1 tells advance to take its first time as the start.
  lastMs_ = hasRuntime() ? runtime().now() : -1;  // the sequence's time counts from now
  if (ended_) {
    ended_ = false;
    elapsed_ = 0;
    frameIndex_ = 0;
  }
  detail::registerAnimated(std::static_pointer_cast<Sprite>(shared_from_this()));
}

// Only stops the count; play takes a fresh start time, so the time spent paused is not added.
void Sprite::pause() { playing_ = false; }

// Goes to the first frame of the named sequence and leaves the sprite stopped, so play must be
// called afterwards. The first match wins, and an unknown name is logged and changes nothing.
void Sprite::setSequence(const std::string& sequenceName) {
  for (size_t i = 0; i < sequences_.size(); ++i) {
    if (sequences_[i].name != sequenceName) continue;
    current_ = i;
    elapsed_ = 0;
    frameIndex_ = 0;
    ended_ = false;
    playing_ = false;
    return;
  }
  logOnce("ERROR: sprite has no sequence " + sequenceName);
}

// Takes a position in the sequence, from 1, held within its range. The elapsed time moves to that
// frame's start so that playing goes on from there: with 4 frames in 1000 ms, position 3 gives
// index 2 and 500 ms.
void Sprite::setFrame(int indexInSequence) {
  const auto& seq = sequences_[current_];
  frameIndex_ = std::clamp(indexInSequence, 1, int(seq.frames.size())) - 1;
  double perFrame = seq.time / double(seq.frames.size());
  elapsed_ = perFrame * frameIndex_;
}

int Sprite::frame() const { return frameIndex_ + 1; }

// Turns the position in the sequence into the sheet's own frame number, which frameRect expects.
int Sprite::sheetFrame() const { return sequences_[current_].frames[frameIndex_]; }

void Sprite::advance(double nowMs) {
  if (!playing_) return;
  if (lastMs_ < 0) lastMs_ = nowMs;
  elapsed_ += nowMs - lastMs_;
  lastMs_ = nowMs;
  const auto& seq = sequences_[current_];
  int n = int(seq.frames.size());
  // A sequence with one frame or no duration rests on its first frame; it does not end, so
  // onSequenceEnded is not called for it.
  if (seq.time <= 0 || n <= 1) {
    frameIndex_ = 0;
    return;
  }
  double perFrame = seq.time / n;
  // The clock's sum of frame times lands a hair short of a frame's boundary.
  auto step = static_cast<long long>((elapsed_ + 1e-6) / perFrame);
  // With 4 frames in 1000 ms and a loopCount of 2, step 8 at 2000 ms ends it on the last frame. A
  // loopCount of 0 repeats without end: at 1250 ms step 5 shows index 1.
  if (seq.loopCount > 0 && step >= static_cast<long long>(n) * seq.loopCount) {
    frameIndex_ = n - 1;
    playing_ = false;
    ended_ = true;
    // Called once the state is settled, so the handler can call play or setSequence; returning
    // right after keeps what it chose.
    if (onSequenceEnded) onSequenceEnded();
    return;
  }
  frameIndex_ = int(step % n);
}

void Sprite::draw(Renderer& renderer, const DrawState& state) const {
  if (!sheet_->bitmap) return;
  Color tint = fill;
  tint.a = float(fill.a * state.alpha);
  renderer.image(*sheet_->bitmap, sheet_->frameRect(sheetFrame()), state.transform, localBounds(), tint, blend);
}

// ---------------------------------------------------------------- Text

Text::Text(std::string text, double fontSize, double boxWidth, TextAlign align)
    : text_(std::move(text)), fontSize_(fontSize), boxWidth_(boxWidth), align_(align) {}

void Text::setText(const std::string& text) {
  // An equal value is ignored, here and in the setters below, because marking the text dirty costs
  // a new layout and a new picture.
  if (text == text_) return;
  text_ = text;
  dirty_ = true;
}

void Text::setFontSize(double size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  dirty_ = true;
}

void Text::setBoxWidth(double boxWidth) {
  if (boxWidth == boxWidth_) return;
  boxWidth_ = boxWidth;
  dirty_ = true;
}

// Sets the widest a line may be before the text is shrunk; zero or less turns this off. Text that
// already fits is not enlarged.
void Text::setFitWidth(double fitWidth) {
  if (fitWidth == fitWidth_) return;
  fitWidth_ = fitWidth;
  dirty_ = true;
}

// Brings the lines, sizes and shown font size up to date if something changed. The getters and
// draw call it first, so several setters in a row cost one layout.
void Text::layout() const {
  if (!dirty_) return;
  dirty_ = false;
  // The old picture belongs to the old lines; dropping it makes draw render again.
  rendered_ = {};
  shownSize_ = std::max(1, int(std::lround(fontSize_)));
  TextLayout l = layoutText(text_, shownSize_, boxWidth_);
  // Widths do not grow quite in proportion to the size, so the first guess
  // is checked and, rarely, taken down a step more.
  if (fitWidth_ > 0 && l.maxWidth > fitWidth_) {
    // Scales the size by how far the text is too wide: at size 40, 500 wide against 400 allowed,
    // it tries 32. Size 1 is the floor, even if the text is still too wide there.
    shownSize_ = std::max(1, int(std::floor(shownSize_ * fitWidth_ / l.maxWidth)));
    l = layoutText(text_, shownSize_, boxWidth_);
    while (l.maxWidth > fitWidth_ && shownSize_ > 1) l = layoutText(text_, --shownSize_, boxWidth_);
  }
  lines_ = std::move(l.lines);
  lineWidths_ = std::move(l.widths);
  lineHeight_ = l.lineHeight;
  w_ = boxWidth_ > 0 ? boxWidth_ : l.maxWidth;
  // Empty text still takes up the height of one line.
  h_ = lineHeight_ * double(std::max<size_t>(1, lines_.size()));
}

const std::vector<std::string>& Text::lines() const {
  layout();
  return lines_;
}

// The size really used: whole, and smaller than the one set when the text was shrunk to fit.
double Text::shownFontSize() const {
  layout();
  return shownSize_;
}

double Text::width() const {
  layout();
  return w_;
}

double Text::height() const {
  layout();
  return h_;
}

// The part of the box that the lines take up, each by its measured width and the full line height.
// Empty lines add nothing.
Bounds Text::inkBounds() const {
  // Must come first: it asks for the width and height, which run the layout that the line lists
  // below depend on.
  Bounds box = localBounds();
  Bounds ink;
  if (box.empty()) return ink;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lineWidths_[i] <= 0) continue;
    // In a box 200 wide, a line of 120 leaves 80: it starts at 0 when left-aligned, at 40 when
    // centred and at 80 when right-aligned.
    double room = w_ - lineWidths_[i];
    double left = box.xMin + (align_ == TextAlign::left ? 0 : align_ == TextAlign::center ? room / 2 : room);
    double top = box.yMin + double(i) * lineHeight_;
    ink.include(left, top);
    ink.include(left + lineWidths_[i], top + lineHeight_);
  }
  return ink;
}

void Text::draw(Renderer& renderer, const DrawState& state) const {
  layout();
  // Rendered once per layout and kept. The colour is applied as a tint below, so changing or
  // fading it needs no new picture.
  if (!rendered_.bitmap) rendered_ = renderTextBitmap(lines_, lineWidths_, shownSize_, w_, lineHeight_, int(align_));
  if (!rendered_.bitmap) return;
  Color tint = fill;
  tint.a = float(fill.a * state.alpha);
  // The picture reaches past the line box by `above` and `below`; without growing the target to
  // match, the text would be squeezed into the box.
  Bounds picture = localBounds();
  picture.yMin -= rendered_.above;
  picture.yMax += rendered_.below;
  renderer.image(*rendered_.bitmap, rendered_.bitmap->whole(), state.transform, picture, tint, blend);
}

// ---------------------------------------------------------------- Shapes

void Shape::drawOutline(Renderer& renderer, const DrawState& state, const std::vector<Vec2>& outline) const {
  // The style points at this object's own wipe, or at nothing when there is none, so it must not
  // be kept beyond the call.
  ShapeStyle style{fill, strokeColor, strokeWidth, wipe ? &*wipe : nullptr, localBounds()};
  drawConvexShape(renderer, state, outline, style);
}

void Rect::draw(Renderer& renderer, const DrawState& state) const {
  Bounds b = localBounds();
  const Affine& m = state.transform;
  // A rectangle that is neither turned, skewed nor mirrored stays upright, so two opposite corners
  // describe it and it can be filled without an outline.
  bool plain = cornerRadius <= 0 && strokeWidth <= 0 && !wipe && m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0;
  if (plain) {
    Vec2 p = m.apply(b.xMin, b.yMin), q = m.apply(b.xMax, b.yMax);
    Color c = fill;
    c.a = float(c.a * state.alpha);
    renderer.fillRect({p.x, p.y, q.x, q.y}, c);
    return;
  }
  // 1 / scale is the length of one drawn unit in the shape's own coordinates: at scale 2 it is
  // 0.5.
  drawOutline(renderer, state,
              cornerRadius > 0 ? roundedRectOutline(b, cornerRadius, 1 / state.transform.scaleX())
                               : rectOutline(b));
}

void Circle::draw(Renderer& renderer, const DrawState& state) const {
  Bounds b = localBounds();
  // The lower limit keeps the division finite for a circle scaled down to nothing.
  drawOutline(renderer, state,
              ellipseOutline(b, 1 / std::max(1e-6, state.transform.scaleX())));
}

// Measures from the centre of the anchored box, so the corners of that box do not count as hits.
// The stroke's width is not considered.
bool Circle::containsLocal(double lx, double ly) const {
  Bounds b = localBounds();
  double cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
  return std::hypot(lx - cx, ly - cy) <= radius;
}

// The extent of the vertices, wherever they lie: x from 10 to 60 gives 50.
double Polygon::width() const {
  Bounds b;
  for (auto& v : vertices) b.include(v.x, v.y);
  return b.empty() ? 0 : b.width();
}

double Polygon::height() const {
  Bounds b;
  for (auto& v : vertices) b.include(v.x, v.y);
  return b.empty() ? 0 : b.height();
}

// Shifts the vertices so that their box lands on the anchored one; only their positions relative
// to each other matter. With x from 10 to 60 and anchorX 0.5, they are drawn from -25 to 25.
void Polygon::draw(Renderer& renderer, const DrawState& state) const {
  Bounds raw;
  for (auto& v : vertices) raw.include(v.x, v.y);
  if (raw.empty()) return;
  Bounds b = localBounds();
  std::vector<Vec2> placed;
  placed.reserve(vertices.size());
  for (auto& v : vertices) placed.push_back({v.x - raw.xMin + b.xMin, v.y - raw.yMin + b.yMin});
  ShapeStyle style{fill, strokeColor, strokeWidth, wipe ? &*wipe : nullptr, b};
  drawPolygonShape(renderer, state, placed, style);
}

// Uses the points as they stand, without the anchor, widened by half the stroke on each side.
Bounds Line::localBounds() const {
  Bounds b;
  for (auto& p : points) b.include(p.x, p.y);
  double half = strokeWidth / 2;
  // With no points the box has to stay empty, so it is not widened.
  if (!points.empty()) {
    b.xMin -= half;
    b.yMin -= half;
    b.xMax += half;
    b.yMax += half;
  }
  return b;
}

void Line::draw(Renderer& renderer, const DrawState& state) const {
  Color c = strokeColor;
  c.a = float(c.a * state.alpha);
  drawPolyline(renderer, state, points, strokeWidth, c);
}

// ---------------------------------------------------------------- Factories

namespace {
// Adds the new object in front of the parent's other children. The parent then shares ownership,
// so callers may ignore the returned pointer.
template <class T>
std::shared_ptr<T> adopt(Group& parent, std::shared_ptr<T> object) {
  parent.insert(object);
  return object;
}
}  // namespace

std::shared_ptr<Group> newGroup(Group& parent) { return adopt(parent, std::make_shared<Group>()); }

std::shared_ptr<Container> newContainer(Group& parent, double width, double height) {
  auto c = std::make_shared<Container>();
  c->boxWidth = width;
  c->boxHeight = height;
  return adopt(parent, c);
}

// A negative width or height means the picture's own size; zero is kept as zero.
std::shared_ptr<Image> newImage(Group& parent, const std::string& path, double width, double height) {
  auto img = std::make_shared<Image>();
  img->path = path;
  img->bitmap = loadBitmap(path);
  img->source = img->bitmap->whole();
  img->w = width >= 0 ? width : img->bitmap->width();
  img->h = height >= 0 ? height : img->bitmap->height();
  return adopt(parent, img);
}

// As above, but a negative size falls back to the sheet's frame size, and the frame is counted
// from 1.
std::shared_ptr<Image> newImage(Group& parent, const std::shared_ptr<const ImageSheet>& sheet, int frame, double width,
                                double height) {
  auto img = std::make_shared<Image>();
  img->path = sheet->path;
  img->bitmap = sheet->bitmap;
  img->source = sheet->frameRect(frame);
  img->w = width >= 0 ? width : sheet->frameWidth;
  img->h = height >= 0 ? height : sheet->frameHeight;
  return adopt(parent, img);
}

std::shared_ptr<Sprite> newSprite(Group& parent, const std::shared_ptr<const ImageSheet>& sheet,
                                  std::vector<SpriteSequence> sequences) {
  return adopt(parent, std::make_shared<Sprite>(sheet, std::move(sequences)));
}

// A boxWidth of zero or less makes the text as wide as its widest line.
std::shared_ptr<Text> newText(Group& parent, const std::string& text, double x, double y, double fontSize,
                              double boxWidth, TextAlign align) {
  auto t = std::make_shared<Text>(text, fontSize, boxWidth, align);
  t->x = x;
  t->y = y;
  return adopt(parent, t);
}

std::shared_ptr<Rect> newRect(Group& parent, double x, double y, double width, double height) {
  auto r = std::make_shared<Rect>();
  r->x = x;
  r->y = y;
  r->w = width;
  r->h = height;
  return adopt(parent, r);
}

std::shared_ptr<Rect> newRoundedRect(Group& parent, double x, double y, double width, double height, double radius) {
  auto r = newRect(parent, x, y, width, height);
  r->cornerRadius = radius;
  return r;
}

std::shared_ptr<Circle> newCircle(Group& parent, double x, double y, double radius) {
  auto c = std::make_shared<Circle>();
  c->x = x;
  c->y = y;
  c->radius = radius;
  return adopt(parent, c);
}

// (x, y) is where the anchor of the vertices' box goes, not the origin the vertices were measured
// from.
std::shared_ptr<Polygon> newPolygon(Group& parent, double x, double y, std::vector<Vec2> vertices) {
  auto p = std::make_shared<Polygon>();
  p->x = x;
  p->y = y;
  p->vertices = std::move(vertices);
  return adopt(parent, p);
}

std::shared_ptr<Line> newLine(Group& parent, std::vector<Vec2> points, double strokeWidth) {
  auto l = std::make_shared<Line>();
  l->points = std::move(points);
  l->strokeWidth = strokeWidth;
  // The points place the line by themselves, so the anchor is set to add no shift.
  l->anchorX = l->anchorY = 0;
  return adopt(parent, l);
}

}  // namespace engine
