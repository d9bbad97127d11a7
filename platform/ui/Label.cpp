/*
 * Draws and measures text with Cairo in one font family. drawText selects the font, splits the
 * text into paragraphs and word-wrapped lines, cuts each line to the width with an ellipsis,
 * centres the block vertically and aligns each line. measureText uses one shared 1×1 scratch
 * context. Label keeps its style fields, asks for a redraw through setNeedsDisplay when they
 * change, hands them to drawText in draw(), and reads its interface-file keys in loadProperties.
 * The first font selection registers an exit hook that releases Cairo's and fontconfig's caches.
 */
#include "platform/ui/Label.h"

#include "platform/ui/InterfaceLoader.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace ui {

namespace {

constexpr const char* kFamily = "DejaVu Sans";
constexpr const char* kEllipsis = "\xE2\x80\xA6";

// The scratch context for measuring text (main thread).
cairo_t* measureContext() {
    // Created once on first use. The surface can be dropped at once because the Cairo context
    // holds its own reference to it.
    static cairo_t* cr = [] {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo_t* context = cairo_create(surface);
        cairo_surface_destroy(surface);
        return context;
    }();
    return cr;
}

// Cairo and fontconfig keep font caches for the life of the process; at exit they are let go,
// so that leak checkers see a clean end.
void releaseFontCachesAtExit() {
    // The static initialiser runs once, so the exit hook is registered only on the first font
    // selection.
    static const bool registered = [] {
        std::atexit([] {
            cairo_destroy(measureContext());
            cairo_debug_reset_static_data();
            FcFini();
        });
        return true;
    }();
    (void)registered;
}

void selectFont(cairo_t* cr, double size, bool bold) {
    // Called before every font selection, so the exit hook is in place before any font cache is
    // filled.
    releaseFontCachesAtExit();
    cairo_select_font_face(cr, kFamily, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

double advance(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    return ext.x_advance;
}

// UTF-8 continuation bytes have the form 10xxxxxx. Cutting only before other bytes never splits a
// code point.
bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The longest prefix of `line`, cut between code points, that fits `width` with an ellipsis
// after it. The advance of a prefix only grows with its length, so the cut is searched: a
// few measurements of the line whatever its length, not one per code point.
std::string truncateToWidth(cairo_t* cr, const std::string& line, double width) {
    if (advance(cr, line) <= width) {
        return line;
    }
    // Example: "aé" (bytes a, C3, A9) gives cuts {0, 1}. The full length is not a cut, because the
    // whole line has already failed to fit.
    std::vector<std::size_t> cuts{0}; // byte lengths of the prefixes, shortest first
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (!isContinuationByte(line[i])) {
            cuts.push_back(i);
        }
    }
    // Prefixes cuts[0..lo) fit (the empty one is taken whatever it measures); from hi on
    // they do not.
    std::size_t lo = 1;
    std::size_t hi = cuts.size();
    while (lo < hi) {
        // Example: "abcd" gives cuts {0,1,2,3}. If "ab…" fits and "abc…" does not, then mid=2 fits
        // (lo=3), mid=3 fails (hi=3), and cuts[2] gives "ab…".
        const std::size_t mid = lo + (hi - lo) / 2;
        if (advance(cr, line.substr(0, cuts[mid]) + kEllipsis) <= width) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    // If not even the first code point fits with the ellipsis, lo stays 1 and the result is the
    // ellipsis alone, even if it is wider than width.
    return line.substr(0, cuts[lo - 1]) + kEllipsis;
}

std::vector<std::string> wrap(cairo_t* cr, const std::string& text, double width, int maxLines) {
    std::vector<std::string> lines;
    std::istringstream paragraphs(text);
    std::string paragraph;
    while (std::getline(paragraphs, paragraph)) {
        // With a one-line limit, only the first paragraph is kept, unwrapped; truncateToWidth cuts
        // it to width later.
        if (maxLines == 1) {
            lines.push_back(paragraph);
            break;
        }
        std::istringstream words(paragraph);
        std::string word, line;
        bool any = false;
        while (words >> word) {
            const std::string candidate = line.empty() ? word : line + " " + word;
            // The empty-line check lets a single word wider than width take a line of its own; it
            // is cut to width below.
            if (!line.empty() && advance(cr, candidate) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            any = true;
        }
        // An empty paragraph keeps a blank line, but a paragraph of only spaces adds no line.
        if (any || paragraph.empty()) {
            lines.push_back(line);
        }
    }
    // A limit of 0 keeps every line.
    if (maxLines > 0 && static_cast<int>(lines.size()) > maxLines) {
        lines.resize(static_cast<std::size_t>(maxLines));
        lines.back() += kEllipsis; // a sign that text was cut; trimmed to width below
    }
    for (auto& l : lines) {
        l = truncateToWidth(cr, l, width);
    }
    return lines;
}

} // namespace

void drawText(cairo_t* cr, const std::string& text, Rect rect, const TextStyle& style) {
    if (text.empty()) {
        return;
    }
    // Saving and restoring the state keeps the font and the source colour from leaking into the
    // caller's drawing.
    cairo_save(cr);
    selectFont(cr, style.fontSize, style.bold);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    const auto lines = wrap(cr, text, rect.width(), style.numberOfLines);
    const double total = fe.height * static_cast<double>(lines.size());
    // Example: rect height 40 and two lines of font height 20 give an offset of 0, so the first
    // baseline is at minY + ascent. A taller block gets a negative offset and overflows top and
    // bottom equally.
    double baseline = rect.minY() + (rect.height() - total) * 0.5 + fe.ascent;
    cairo_set_source_rgba(cr, style.color.r, style.color.g, style.color.b, style.color.a);
    for (const auto& line : lines) {
        const double w = advance(cr, line);
        double x = rect.minX();
        if (style.alignment == TextAlignment::Center) {
            x += (rect.width() - w) * 0.5;
        } else if (style.alignment == TextAlignment::Right) {
            x += rect.width() - w;
        }
        cairo_move_to(cr, x, baseline);
        cairo_show_text(cr, line.c_str());
        baseline += fe.height;
    }
    cairo_restore(cr);
}

// No wrapping or truncation here: the height is a single line's font height, and the width is the
// advance of the whole string.
Size measureText(const std::string& text, double fontSize, bool bold) {
    cairo_t* cr = measureContext();
    selectFont(cr, fontSize, bold);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    return {advance(cr, text), fe.height};
}

Label::Label() {
    setUserInteractionEnabled(false);
}

Label::Label(Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
}

void Label::setText(std::string text) {
    // Text and colour redraw only on a real change; the size, weight, alignment and line-count
    // setters always redraw.
    if (text != text_) {
        text_ = std::move(text);
        setNeedsDisplay();
    }
}

void Label::setFontSize(double points) {
    fontSize_ = points;
    setNeedsDisplay();
}

void Label::setBold(bool bold) {
    bold_ = bold;
    setNeedsDisplay();
}

void Label::setTextColor(Color color) {
    if (color != textColor_) {
        textColor_ = color;
        setNeedsDisplay();
    }
}

void Label::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
    // A negative count becomes 0, which drawText's wrap treats as no line limit.
    numberOfLines_ = std::max(0, lines);
    setNeedsDisplay();
}

void Label::draw(cairo_t* cr, Rect rect) {
    drawText(cr, text_, rect, {fontSize_, bold_, textColor_, alignment_, numberOfLines_});
}

void Label::loadProperties(const InterfaceNode& node) {
    // The base class reads the common keys first.
    View::loadProperties(node);
    if (auto v = node.string("text")) {
        setText(*v);
    }
    if (auto v = node.number("fontSize")) {
        setFontSize(*v);
    }
    if (auto v = node.boolean("bold")) {
        setBold(*v);
    }
    if (auto v = node.color("textColor")) {
        setTextColor(*v);
    }
    if (auto v = node.integer("numberOfLines")) {
        setNumberOfLines(*v);
    }
    if (auto v = node.string("textAlignment")) {
        if (*v == "left") {
            setTextAlignment(TextAlignment::Left);
        } else if (*v == "center") {
            setTextAlignment(TextAlignment::Center);
        } else if (*v == "right") {
            setTextAlignment(TextAlignment::Right);
        } else {
            // An unknown value records the error on the node and leaves the alignment as it was.
            node.fail("textAlignment", "unknown alignment \"" + *v + "\"");
        }
    }
}

} // namespace ui
