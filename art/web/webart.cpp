// The web's copy of the assets: the same names, in smaller forms a browser
// downloads faster. A large opaque painting (a field, the map, the title's
// backdrop) becomes a JPEG when that saves a fifth of its size; the rest of
// the art, transparent and sharp-edged, becomes a paletted PNG of at most 256
// colours when that saves a fifth and looks the same; the theme becomes Ogg
// Vorbis. The game on the web tells formats by their contents, not their
// names. Each change is printed with what it saved and its mean difference
// from the original, per channel on a 0 to 255 scale.
//
//   kz_web_art --from ASSETS --to WEB-ASSETS --theme-wav WAV

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <csetjmp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// jpeglib needs size_t and FILE declared first.
#include <jpeglib.h>
#include <png.h>
#include <vorbis/vorbisenc.h>

#include "art/manifest.h"
#include "art/web/palette.h"

namespace fs = std::filesystem;

namespace {

constexpr int kJpegQuality = 88;
constexpr size_t kPaintingPixels = 512 * 512;  // smaller pictures are interface art, kept lossless
constexpr double kWorthIt = 0.8;                // a new form must be at most this share of the old
constexpr float kVorbisQuality = 0.2f;          // about 80 kbit/s for the stereo theme
constexpr double kPaletteLimit = 1.0;           // the most a palette may change a channel, on average

struct Rgba {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // 4 bytes a pixel
};

std::vector<uint8_t> readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool writeFile(const fs::path& file, const std::vector<uint8_t>& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

bool decodePng(const fs::path& file, Rgba& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, file.c_str())) return false;
  png.format = PNG_FORMAT_RGBA;
  image.width = int(png.width);
  image.height = int(png.height);
  image.pixels.resize(PNG_IMAGE_SIZE(png));
  return png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) != 0;
}

bool opaque(const Rgba& image) {
  for (size_t i = 3; i < image.pixels.size(); i += 4)
    if (image.pixels[i] != 255) return false;
  return true;
}

std::vector<uint8_t> encodeJpeg(const Rgba& image) {
  jpeg_compress_struct jpeg{};
  jpeg_error_mgr errors{};
  jpeg.err = jpeg_std_error(&errors);
  jpeg_create_compress(&jpeg);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&jpeg, &out, &size);
  jpeg.image_width = JDIMENSION(image.width);
  jpeg.image_height = JDIMENSION(image.height);
  jpeg.input_components = 3;
  jpeg.in_color_space = JCS_RGB;
  jpeg_set_defaults(&jpeg);
  jpeg_set_quality(&jpeg, kJpegQuality, TRUE);
  jpeg.optimize_coding = TRUE;
  jpeg_start_compress(&jpeg, TRUE);
  std::vector<uint8_t> row(size_t(image.width) * 3);
  while (jpeg.next_scanline < jpeg.image_height) {
    const uint8_t* from = &image.pixels[size_t(jpeg.next_scanline) * size_t(image.width) * 4];
    for (int x = 0; x < image.width; ++x)
      for (int c = 0; c < 3; ++c) row[size_t(x) * 3 + size_t(c)] = from[x * 4 + c];
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&jpeg, rows, 1);
  }
  jpeg_finish_compress(&jpeg);
  std::vector<uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&jpeg);
  std::free(out);
  return bytes;
}

// The mean difference per channel between the picture and its JPEG, decoded again.
double jpegDifference(const Rgba& image, const std::vector<uint8_t>& jpegBytes) {
  jpeg_decompress_struct jpeg{};
  jpeg_error_mgr errors{};
  jpeg.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&jpeg);
  jpeg_mem_src(&jpeg, jpegBytes.data(), static_cast<unsigned long>(jpegBytes.size()));
  jpeg_read_header(&jpeg, TRUE);
  jpeg.out_color_space = JCS_RGB;
  jpeg_start_decompress(&jpeg);
  std::vector<uint8_t> row(size_t(jpeg.output_width) * 3);
  double total = 0;
  while (jpeg.output_scanline < jpeg.output_height) {
    const size_t y = jpeg.output_scanline;
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&jpeg, rows, 1);
    const uint8_t* original = &image.pixels[y * size_t(image.width) * 4];
    for (int x = 0; x < image.width; ++x)
      for (int c = 0; c < 3; ++c) total += std::abs(int(row[size_t(x) * 3 + size_t(c)]) - int(original[x * 4 + c]));
  }
  jpeg_finish_decompress(&jpeg);
  jpeg_destroy_decompress(&jpeg);
  return total / (double(image.width) * image.height * 3);
}

// The theme's 16-bit stereo WAV (the generator's own, a 44-byte header) as Ogg Vorbis.
bool encodeVorbis(const fs::path& wav, std::vector<uint8_t>& out) {
  std::vector<uint8_t> bytes = readFile(wav);
  if (bytes.size() < 44 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF") return false;
  const long rate = long(bytes[24] | bytes[25] << 8 | bytes[26] << 16 | uint32_t(bytes[27]) << 24);
  const size_t frames = (bytes.size() - 44) / 4;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 2, rate, kVorbisQuality) != 0) return false;
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  ogg_packet header, commentPacket, codes;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codes);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentPacket);
  ogg_stream_packetin(&stream, &codes);
  ogg_page page;
  auto put = [&](const ogg_page& p) {
    out.insert(out.end(), p.header, p.header + p.header_len);
    out.insert(out.end(), p.body, p.body + p.body_len);
  };
  while (ogg_stream_flush(&stream, &page)) put(page);
  constexpr size_t kChunk = 4096;
  bool ended = false;
  for (size_t at = 0; !ended;) {
    const size_t n = std::min(kChunk, frames - at);
    if (n == 0) {
      vorbis_analysis_wrote(&dsp, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, int(n));
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < 2; ++c) {
          const size_t b = 44 + (at + i) * 4 + size_t(c) * 2;
          buffer[c][i] = float(int16_t(bytes[b] | bytes[b + 1] << 8)) / 32768.0f;
        }
      vorbis_analysis_wrote(&dsp, int(n));
      at += n;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) {
          put(page);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
  }
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return true;
}

// A paletted PNG at libpng's best compression (unfiltered rows suit indices best).
std::vector<uint8_t> encodePalettedPng(const Rgba& image, const kz::webart::Paletted& paletted) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, size_t length) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        bytes->insert(bytes->end(), data, data + length);
      },
      nullptr);
  png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> colours;
  std::vector<png_byte> opacities;
  for (uint32_t c : paletted.colours) {
    colours.push_back({png_byte(c), png_byte(c >> 8), png_byte(c >> 16)});
    if (opacities.size() < size_t(paletted.translucent)) opacities.push_back(png_byte(c >> 24));
  }
  png_set_PLTE(png, info, colours.data(), int(colours.size()));
  if (!opacities.empty()) png_set_tRNS(png, info, opacities.data(), int(opacities.size()), nullptr);
  png_set_compression_level(png, 9);
  png_set_filter(png, 0, PNG_FILTER_NONE);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y)
    png_write_row(png, &paletted.indices[size_t(y) * size_t(image.width)]);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// The mean difference per channel between the picture and its palette's, both as drawn over black
// (the colours premultiplied by their opacity, and the opacity itself).
double paletteDifference(const Rgba& image, const kz::webart::Paletted& paletted) {
  double total = 0;
  for (size_t i = 0; i < paletted.indices.size(); ++i) {
    const uint8_t* p = &image.pixels[i * 4];
    const uint32_t c = paletted.colours[paletted.indices[i]];
    const int a = int(c >> 24);
    for (int k = 0; k < 3; ++k) total += std::abs(p[k] * p[3] - int(c >> (8 * k) & 0xFF) * a) / 255.0;
    total += std::abs(int(p[3]) - a);
  }
  return total / (double(paletted.indices.size()) * 4);
}

// A painting as a JPEG, other art as a paletted PNG, where that is worth it; else the file as it is.
std::vector<uint8_t> webPicture(const fs::path& file, const std::string& name, std::vector<uint8_t> original) {
  Rgba image;
  if (!decodePng(file, image)) return original;
  const auto worthIt = [&](const std::vector<uint8_t>& smaller) {
    return !smaller.empty() && double(smaller.size()) <= kWorthIt * double(original.size());
  };
  if (size_t(image.width) * size_t(image.height) >= kPaintingPixels && opaque(image)) {
    std::vector<uint8_t> jpeg = encodeJpeg(image);
    if (!worthIt(jpeg)) return original;
    std::printf("%s: PNG %zu KB, JPEG %zu KB, mean difference %.2f\n", name.c_str(), original.size() / 1024,
                jpeg.size() / 1024, jpegDifference(image, jpeg));
    return jpeg;
  }
  const kz::webart::Paletted paletted = kz::webart::reduceToPalette(image.pixels);
  const double difference = paletteDifference(image, paletted);
  std::vector<uint8_t> png = encodePalettedPng(image, paletted);
  if (!worthIt(png) || difference > kPaletteLimit) return original;
  std::printf("%s: PNG %zu KB, %zu colours %zu KB, mean difference %.2f\n", name.c_str(), original.size() / 1024,
              paletted.colours.size(), png.size() / 1024, difference);
  return png;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path from, to, themeWav;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--from") from = argv[i + 1];
    else if (option == "--to") to = argv[i + 1];
    else if (option == "--theme-wav") themeWav = argv[i + 1];
  }
  if (from.empty() || to.empty() || themeWav.empty()) {
    std::fprintf(stderr, "usage: kz_web_art --from ASSETS --to WEB-ASSETS --theme-wav WAV\n");
    return 2;
  }
  fs::remove_all(to);
  for (const auto& entry : fs::recursive_directory_iterator(from)) {
    if (!entry.is_regular_file() || entry.path().extension() == ".stamp") continue;
    const std::string name = fs::relative(entry.path(), from).generic_string();
    std::vector<uint8_t> bytes = readFile(entry.path());
    if (entry.path().extension() == ".png") {
      bytes = webPicture(entry.path(), name, std::move(bytes));
    } else if (name == kz::art::themePath) {
      std::vector<uint8_t> vorbis;
      if (!encodeVorbis(themeWav, vorbis)) {
        std::fprintf(stderr, "the theme could not be encoded: %s\n", themeWav.c_str());
        return 1;
      }
      std::printf("%s: MP3 %zu KB, Ogg Vorbis %zu KB\n", name.c_str(), bytes.size() / 1024, vorbis.size() / 1024);
      bytes = std::move(vorbis);
    }
    if (!writeFile(to / name, bytes)) {
      std::fprintf(stderr, "could not write %s\n", (to / name).c_str());
      return 1;
    }
  }
  return 0;
}
