/*
 * Implements a push button whose title, title colour, image and background are kept in three
 * per-state slots. Lookups fall back to the Normal slot when the state's own slot is empty, and
 * every setter marks the button for redrawing. draw stretches the background over the rect,
 * shrinks the image to fit and centres it, centres the title, and then darkens a highlighted
 * button that has no art of its own. loadProperties reads each key once per state prefix, then the
 * font settings.
 */
#include "platform/ui/Button.h"

#include "platform/ui/InterfaceLoader.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>

namespace ui {

namespace {

// Paints a premultiplied RGBA image into `rect` (points) with Cairo.
void paintImage(cairo_t* cr, const Image& image, Rect rect) {
    // Cairo's ARGB32 stores each pixel as one native 32-bit word, alpha in the top byte. For
    // example, RGBA (10, 20, 30, 255) becomes 0xFF0A141E. Rows are padded to Cairo's stride.
    const int w = image.pixelWidth(), h = image.pixelHeight();
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
    std::vector<unsigned char> argb(static_cast<std::size_t>(stride) * h);
    const auto& src = image.premultipliedRGBA();
    for (int y = 0; y < h; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(argb.data() + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
            row[x] = (std::uint32_t{src[i + 3]} << 24) | (std::uint32_t{src[i]} << 16) |
                     (std::uint32_t{src[i + 1]} << 8) | src[i + 2];
        }
    }
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(argb.data(), CAIRO_FORMAT_ARGB32, w, h, stride);
    cairo_save(cr);
    cairo_translate(cr, rect.minX(), rect.minY());
    // Maps the image's pixel grid onto the rect, stretching it to fill.
    cairo_scale(cr, rect.width() / w, rect.height() / h);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

} // namespace

Button::Button() {
    setNeedsDisplay();
}

Button::Button(Rect frame) : Control(frame) {
    setNeedsDisplay();
}

void Button::setTitle(std::string title, ControlState state) {
    at(state).title = std::move(title);
    setNeedsDisplay();
}

std::string Button::title(ControlState state) const {
    if (at(state).title) {
        return *at(state).title;
    }
    // If neither the state nor Normal has a title, the result is an empty string and draw skips
    // the text.
    return at(ControlState::Normal).title.value_or(std::string{});
}

void Button::setTitleColor(Color color, ControlState state) {
    at(state).titleColor = color;
    setNeedsDisplay();
}

Color Button::titleColor(ControlState state) const {
    if (at(state).titleColor) {
        return *at(state).titleColor;
    }
    // The title colour defaults to white when neither the state nor Normal sets one.
    return at(ControlState::Normal).titleColor.value_or(Color::white());
}

void Button::setImage(std::shared_ptr<Image> image, ControlState state) {
    at(state).image = std::move(image);
    setNeedsDisplay();
}

std::shared_ptr<Image> Button::image(ControlState state) const {
    return at(state).image ? at(state).image : at(ControlState::Normal).image;
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, ControlState state) {
    at(state).background = std::move(image);
    setNeedsDisplay();
}

std::shared_ptr<Image> Button::backgroundImage(ControlState state) const {
    return at(state).background ? at(state).background : at(ControlState::Normal).background;
}

void Button::setFontSize(double points) {
    fontSize_ = points;
    setNeedsDisplay();
}

void Button::setBold(bool bold) {
    bold_ = bold;
    setNeedsDisplay();
}

void Button::setEnabled(bool enabled) {
    // Redraws only on a real change.
    if (enabled != isEnabled()) {
        Control::setEnabled(enabled);
        setNeedsDisplay();
    }
}

void Button::setHighlighted(bool highlighted) {
    if (highlighted != isHighlighted()) {
        Control::setHighlighted(highlighted);
        setNeedsDisplay();
    }
}

void Button::draw(cairo_t* cr, Rect rect) {
    const ControlState s = state();
    if (auto bg = backgroundImage(s)) {
        paintImage(cr, *bg, rect);
    }
    if (auto img = image(s)) {
        Size size = img->size();
        // The image only shrinks, never grows; 1e-9 guards against a zero size. For example, a
        // 40×20 image in a 30×30 rect gives k = min(1, 0.75, 1.5) = 0.75, so it is drawn 30×15 and
        // centred.
        const double k = std::min({1.0, rect.width() / std::max(size.width, 1e-9),
                                   rect.height() / std::max(size.height, 1e-9)});
        size = {size.width * k, size.height * k};
        paintImage(cr, *img, {rect.center() - Point{size.width * 0.5, size.height * 0.5}, size});
    }
    const std::string t = title(s);
    if (!t.empty()) {
        drawText(cr, t, rect, {fontSize_, bold_, titleColor(s), TextAlignment::Center, 1});
    }
    // Only the highlighted slot's own art counts here, not the Normal fallbacks.
    if (s == ControlState::Highlighted && !at(s).image && !at(s).background) {
        // No highlighted art of its own: darken a little, as UIKit does.
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
        cairo_paint(cr);
    }
}

void Button::loadProperties(const InterfaceNode& node) {
    Control::loadProperties(node);
    struct Prefix {
        const char* key;
        ControlState state;
    };
    for (const Prefix p :
         {Prefix{"", ControlState::Normal}, Prefix{"highlighted", ControlState::Highlighted},
          Prefix{"disabled", ControlState::Disabled}}) {
        // Builds the state key: the prefix "highlighted" with "title" gives "highlightedTitle",
        // and the empty prefix gives the plain key.
        auto key = [&p](const char* base) {
            std::string k = p.key;
            if (k.empty()) {
                return std::string(base);
            }
            k += static_cast<char>(std::toupper(static_cast<unsigned char>(base[0])));
            return k + (base + 1);
        };
        if (auto v = node.string(key("title"))) {
            setTitle(*v, p.state);
        }
        if (auto v = node.color(key("titleColor"))) {
            setTitleColor(*v, p.state);
        }
        if (auto v = node.string(key("image"))) {
            setImage(Image::named(*v), p.state);
        }
        if (auto v = node.string(key("backgroundImage"))) {
            setBackgroundImage(Image::named(*v), p.state);
        }
    }
    // fontSize and bold apply to every state; they have no prefixed forms.
    if (auto v = node.number("fontSize")) {
        setFontSize(*v);
    }
    if (auto v = node.boolean("bold")) {
        setBold(*v);
    }
}

} // namespace ui
