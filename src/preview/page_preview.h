// One bulletin page turned into its picture, whatever its format.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "preview/console_font.h"
#include "preview/hershey_font.h"
#include "bulletin/bulletin_format.h"
#include "preview/png_surface.h"
#include "preview/rip_painter.h"
#include "preview/web_page.h"

namespace quilltop::preview {

// The fonts of RIP scenes, read from disk the first time a scene needs them.
class RipFontCache {
 public:
  RipFontCache(std::string consoleFontDir = kConsoleFontDir, std::string scriptFontPath = kScriptFontPath)
      : consoleFontDir_(std::move(consoleFontDir)), scriptFontPath_(std::move(scriptFontPath)) {}
  const RipFonts& Fonts();  // throws PreviewError without a console font
  // Whether font 7 is drawn with the stroked script font (else the bitmap
  // font stands in for it); known once Fonts() has been called.
  bool HasScriptFont() const { return script_.has_value(); }
  const std::string& scriptFontPath() const { return scriptFontPath_; }

 private:
  std::string consoleFontDir_;
  std::string scriptFontPath_;
  std::optional<BitmapFont> bitmap_;
  std::optional<StrokeFont> script_;
  RipFonts fonts_;
};

// ANSI and ASCII pages as a DOS VGA screen shows them; a Wildcat page as the
// board shows it (its @-codes as ANSI, bright backgrounds as on a PC with
// blinking off); a RIP scene at 640 x 350. Each pixel is drawn scale x scale.
Surface RenderPage(std::string_view page, const BulletinFormat& format, int scale, RipFontCache& fonts);

// The same page for a web page: a text page's screen as text, cell for cell
// as RenderPage draws it; a RIP scene as SVG.
WebPart RenderWebPart(std::string_view page, const BulletinFormat& format, RipFontCache& fonts);

}  // namespace quilltop::preview
