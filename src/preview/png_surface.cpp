/*
 * Moves pictures between PNG bytes, Cairo surfaces and files, and turns Cairo's status codes into
 * PreviewError. Reading and writing go through stream callbacks that get their state by the
 * closure pointer.
 */
#include "preview/png_surface.h"

#include <cstdio>
#include <cstring>

#include "system/system_failure.h"

namespace quilltop::preview {
namespace {

void Check(cairo_status_t status, const std::string& what) {
  if (status != CAIRO_STATUS_SUCCESS) throw PreviewError(what + ": " + cairo_status_to_string(status));
}

struct PngReader {
  std::string_view bytes;
  std::size_t at = 0;
};

cairo_status_t ReadChunk(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<PngReader*>(closure);
  // All or nothing: a short remainder is an error, not a partial read. `at` never passes the size,
  // so the subtraction cannot wrap.
  if (reader->bytes.size() - reader->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->bytes.data() + reader->at, length);
  reader->at += length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Surface NewSurface(int width, int height) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  // Cairo reports failure through the surface's status, not a null pointer; the surface is already
  // owned here, so a throw still releases it.
  Check(cairo_surface_status(surface.get()), "cannot make a picture");
  // A new image surface is all zero bits, which is black in RGB24.
  return surface;
}

Surface ReadPng(std::string_view bytes) {
  PngReader reader{bytes};
  Surface surface(cairo_image_surface_create_from_png_stream(ReadChunk, &reader));
  Check(cairo_surface_status(surface.get()), "cannot read the rendered page");
  return surface;
}

void WritePng(cairo_surface_t* surface, const std::string& path) {
  // Written through a file of its own, so that a directory that is missing
  // or not writable is told with the system's own reason.
  auto fail = [&path](const quilltop::SystemFailure& why) {
    throw PreviewError("cannot write " + path + ": " + why.Words());
  };
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) fail(quilltop::LibraryFailure());
  auto write = [](void* closure, const unsigned char* data, unsigned int length) {
    return std::fwrite(data, 1, length, static_cast<std::FILE*>(closure)) == length ? CAIRO_STATUS_SUCCESS
                                                                                    : CAIRO_STATUS_WRITE_ERROR;
  };
  cairo_status_t status = cairo_surface_write_to_png_stream(surface, write, file);
  // The first failure the library told of, if it told its number.
  quilltop::SystemFailure failed;
  // Must be asked before fclose, after which the stream may no longer be touched.
  if (std::ferror(file)) failed = quilltop::LibraryFailure();
  // Closing writes out what is still buffered, so a full disk may show only here; an earlier
  // failure keeps precedence.
  if (std::fclose(file) != 0 && !failed) failed = quilltop::LibraryFailure();
  if (failed) fail(failed);
  // Catches failures in Cairo itself, where the file reported none.
  Check(status, "cannot write " + path);
}

std::uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
  if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface) || y >= cairo_image_surface_get_height(surface)) {
    throw std::out_of_range("pixel outside the picture");
  }
  // Pending drawing must reach memory before the pixels are read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::uint32_t pixel;
  // Rows are stride bytes apart, pixels 4: with a stride of 2560, pixel (2, 1) starts at byte
  // 2568.
  std::memcpy(&pixel, data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, sizeof pixel);
  // RGB24 leaves the top byte unused, so it is masked off.
  return pixel & 0xFFFFFF;
}

}  // namespace quilltop::preview
