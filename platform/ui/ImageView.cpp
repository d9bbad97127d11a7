/*
 * Implements a view that holds an image, computes where that image lands for its content mode, and
 * reads its image and mode from an interface node.
 */
#include "platform/ui/ImageView.h"

#include "platform/ui/InterfaceLoader.h"

#include <algorithm>

namespace ui {

ImageView::ImageView() {
    setUserInteractionEnabled(false);
}

ImageView::ImageView(Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
}

// Delegates to the default constructor so interaction is off here too; a null image leaves the
// default frame.
ImageView::ImageView(std::shared_ptr<Image> image) : ImageView() {
    if (image) {
        setFrame({{0, 0}, image->size()});
    }
    setImage(std::move(image));
}

void ImageView::setImage(std::shared_ptr<Image> image) {
    // Drawn straight from the image's own texture: no Cairo pass, so no setNeedsDisplay.
    image_ = std::move(image);
}

Rect ImageView::imageRect() const {
    const Rect b = bounds();
    if (!image_ || contentMode_ == ContentMode::ScaleToFill) {
        return b;
    }
    const Size s = image_->size();
    if (s.width <= 0 || s.height <= 0) {
        return b;
    }
    // k scales image points to view points, and Center keeps 1. With bounds 200x100 and a 50x50
    // image, fit gives k = 2 and (50, 0, 100, 100), fill gives k = 4 and (0, -50, 200, 200), and
    // center gives (75, 25, 50, 50).
    double k = 1.0;
    if (contentMode_ == ContentMode::AspectFit) {
        k = std::min(b.width() / s.width, b.height() / s.height);
    } else if (contentMode_ == ContentMode::AspectFill) {
        k = std::max(b.width() / s.width, b.height() / s.height);
    }
    const Size fitted{s.width * k, s.height * k};
    return {b.center() - Point{fitted.width * 0.5, fitted.height * 0.5}, fitted};
}

void ImageView::loadProperties(const InterfaceNode& node) {
    // Base properties such as the frame load first.
    View::loadProperties(node);
    if (auto name = node.string("image")) {
        // A missing image is logged by Image::named; the view stays empty.
        setImage(Image::named(*name));
    }
    if (auto mode = node.string("contentMode")) {
        if (*mode == "scaleToFill") {
            contentMode_ = ContentMode::ScaleToFill;
        } else if (*mode == "aspectFit") {
            contentMode_ = ContentMode::AspectFit;
        } else if (*mode == "aspectFill") {
            contentMode_ = ContentMode::AspectFill;
        } else if (*mode == "center") {
            contentMode_ = ContentMode::Center;
        } else {
            // fail keeps only the file's first error, and the content mode stays as it was.
            node.fail("contentMode", "unknown content mode \"" + *mode + "\"");
        }
    }
}

} // namespace ui
