/*
 * Loads the RIP fonts on first need and sends a page to the drawing routine of its format.
 */
#include "preview/page_preview.h"

#include "preview/dos_renditions.h"
#include "preview/text_page.h"
#include "preview/wildcat_codes.h"

namespace quilltop::preview {

const RipFonts& RipFontCache::Fonts() {
  // The console font alone marks the cache as filled, so a script font that was not found is not
  // looked for again.
  if (!bitmap_) {
    bitmap_ = LoadConsoleFont(consoleFontDir_);
    script_ = LoadHersheyFont(scriptFontPath_);
    fonts_.bitmap = &*bitmap_;
    fonts_.script = script_ ? &*script_ : nullptr;
  }
  return fonts_;
}

Surface RenderPage(std::string_view page, const BulletinFormat& format, int scale, RipFontCache& fonts) {
  // Formats are told apart by address: a copy of kRipFormat would not match here.
  if (&format == &kRipFormat) return RenderRipScene(page, fonts.Fonts(), scale);
  if (&format == &kWildcatFormat) {
    return RenderTextPage(WildcatToAnsi(page, ColourDialect::kPc), {.iceColours = true, .scale = scale});
  }
  return RenderTextPage(DosRenditions(page), {.iceColours = false, .scale = scale});
}

}  // namespace quilltop::preview
