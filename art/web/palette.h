// A picture with transparency reduced to at most 256 colours, for a paletted
// PNG a browser downloads in a third of the bytes. A picture that has no more
// colours than that keeps them exactly; one that has more gets the 256 that
// stand for it best (median cut, then refined by k-means), weighed by how much
// of each shows: colours are compared premultiplied by their opacity, so an
// almost transparent edge costs little of the palette.
#pragma once

#include <cstdint>
#include <vector>

namespace kz::webart {

struct Paletted {
  std::vector<uint32_t> colours;  // RGBA, red in the lowest byte; the translucent ones first
  std::vector<uint8_t> indices;   // one a pixel
  int translucent = 0;            // how many colours come with an opacity below 255
};

// `pixels` holds 4 bytes a pixel (RGBA). Fully transparent pixels all become
// one colour, as they look the same.
Paletted reduceToPalette(const std::vector<uint8_t>& pixels);

}  // namespace kz::webart
