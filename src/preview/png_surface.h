// Cairo image surfaces: owning them, reading and writing PNG.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quilltop::preview {

// A preview that cannot be made, with the words to show the sysop.
class PreviewError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct ContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// An opaque picture of that size, black.
Surface NewSurface(int width, int height);

// A picture decoded from PNG bytes.
Surface ReadPng(std::string_view bytes);

void WritePng(cairo_surface_t* surface, const std::string& path);

// The 0xRRGGBB colour of one pixel.
std::uint32_t PixelAt(cairo_surface_t* surface, int x, int y);

}  // namespace quilltop::preview
