#pragma once

#include "export/pdfglyphtext.h"
#include "export/pdfjpegstills.h"
#include "export/pdfreportlayout.h"

class QPainter;

// Drawing the laid-out report on a painter that works in points, y counting down from the top
// of the page. Each function draws exactly the space the layout gave its part; text goes
// through `glyphs`, which notes what it draws for the document's text maps.
namespace PDFReportBuilder {

/// The title, the facts line and the rule under them; the first entry begins 70 below `top`.
void drawHeader(const StyledText &title, const StyledText &meta, QPainter &painter, GlyphText &glyphs, qreal x,
                qreal top, qreal width);

/// Draws one piece of an entry whose top is at `top`; returns the top of the next piece.
qreal drawFragment(const Fragment &fragment, const Entry &entry, QPainter &painter, GlyphText &glyphs,
                   JpegStills &pictures, StillColumn stills, qreal top, qreal textX, qreal textWidth,
                   qreal contentWidth);

/// The entry's still, or a light placeholder when it has none or it cannot be decoded, with a
/// hairline border, centred in the still column and hanging from `top`. A JPEG that a PDF can
/// hold is drawn through `pictures`, which puts its bytes in the document unchanged.
void drawStill(const Entry &entry, QPainter &painter, JpegStills &pictures, qreal top);

/// The export line at the left and "Page n of m" at the right, their tops 36 above the page's
/// bottom edge.
void drawFooter(QPainter &painter, GlyphText &glyphs, qsizetype page, qsizetype pageCount, const Options &options,
                QSizeF pageSize);

} // namespace PDFReportBuilder
