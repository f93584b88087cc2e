/*
 * Chooses how a bulletin page is drawn from its format, as pixels or as a web part: RIP scenes
 * take the painter and the cached fonts, all other pages end as an 80-column text screen.
 */
#include "preview/page_preview.h"

#include "preview/dos_renditions.h"
#include "preview/text_page.h"
#include "preview/text_screen.h"
#include "preview/wildcat_codes.h"

namespace quilltop::preview {

const RipFonts& RipFontCache::Fonts() {
  if (!bitmap_) {
    bitmap_ = LoadConsoleFont(consoleFontDir_);
    script_ = LoadHersheyFont(scriptFontPath_);
    // These pointers aim into this object's own optionals, so they hold only while the cache lives
    // and stays in place.
    fonts_.bitmap = &*bitmap_;
    fonts_.script = script_ ? &*script_ : nullptr;
  }
  return fonts_;
}

Surface RenderPage(std::string_view page, const BulletinFormat& format, int scale, RipFontCache& fonts) {
  // Formats are told apart by address: a copy of kRipFormat would be drawn as text.
  if (&format == &kRipFormat) return RenderRipScene(page, fonts.Fonts(), scale);
  if (&format == &kWildcatFormat) {
    return RenderTextPage(WildcatToAnsi(page, ColourDialect::kPc), {.iceColours = true, .scale = scale});
  }
  return RenderTextPage(DosRenditions(page), {.iceColours = false, .scale = scale});
}

WebPart RenderWebPart(std::string_view page, const BulletinFormat& format, RipFontCache& fonts) {
  if (&format == &kRipFormat) return RipScenePart(page, fonts.Fonts());
  if (&format == &kWildcatFormat) {
    return TextScreenPart(ReadTextScreen(WildcatToAnsi(page, ColourDialect::kPc), BlinkShown::kBrightBackground));
  }
  return TextScreenPart(ReadTextScreen(page, BlinkShown::kNot));
}

}  // namespace quilltop::preview
