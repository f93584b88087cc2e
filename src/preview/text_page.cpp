#include "preview/text_page.h"

#include <ansilove.h>

#include <algorithm>
#include <string>

#include "system/own_pages.h"

namespace quilltop::preview {
namespace {

// The renderer takes its input as a mapping of its own and unmaps it when
// cleaned up, so the page is copied into pages of its own.
void LoadPage(ansilove_ctx& ctx, std::string_view page) {
  void* map = CopyIntoOwnPages(page);
  if (map == nullptr) throw PreviewError("out of memory for the page");
  ctx.buffer = static_cast<uint8_t*>(map);
  ctx.maplen = page.size();
  ctx.length = page.size();
}

// The picture of the page as libansilove draws it, unscaled; none for an
// empty page.
Surface DrawWithAnsilove(std::string_view page, bool iceColours) {
  if (page.empty()) return nullptr;
  ansilove_ctx ctx;
  ansilove_options options;
  if (ansilove_init(&ctx, &options) != 0) throw PreviewError("cannot start libansilove");
  options.columns = kTextColumns;
  options.font = ANSILOVE_FONT_CP437;
  options.bits = kTextCellWidth;
  options.icecolors = iceColours;
  LoadPage(ctx, page);
  if (ansilove_ansi(&ctx, &options) != 0) {
    std::string why = ansilove_error(&ctx);
    ansilove_clean(&ctx);
    throw PreviewError("libansilove: " + why);
  }
  Surface picture;
  try {
    picture = ReadPng(std::string_view(reinterpret_cast<const char*>(ctx.png.buffer), ctx.png.length));
  } catch (...) {
    ansilove_clean(&ctx);
    throw;
  }
  ansilove_clean(&ctx);
  return picture;
}

}  // namespace

Surface RenderTextPage(std::string_view page, const TextPageOptions& options) {
  Surface drawn = DrawWithAnsilove(page, options.iceColours);
  int width = kTextColumns * kTextCellWidth;
  int height = kTextRows * kTextCellHeight;
  if (drawn) {
    width = std::max(width, cairo_image_surface_get_width(drawn.get()));
    height = std::max(height, cairo_image_surface_get_height(drawn.get()));
  }
  Surface screen = NewSurface(width * options.scale, height * options.scale);
  if (drawn) {
    Context cr(cairo_create(screen.get()));
    cairo_scale(cr.get(), options.scale, options.scale);
    cairo_set_source_surface(cr.get(), drawn.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_NEAREST);
    cairo_paint(cr.get());
  }
  return screen;
}

}  // namespace quilltop::preview
