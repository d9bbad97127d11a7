#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <memory>

namespace ui {

enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Center };

// Shows an image over its bounds. Takes no touches unless interaction is switched on (as in
// UIKit). Interface-file keys: "image" (bundle name; a missing image is logged and leaves the
// view empty), "contentMode" ("scaleToFill", "aspectFit", "aspectFill", "center").
class ImageView : public View {
public:
    ImageView();
    explicit ImageView(Rect frame);
    // UIKit's initWithImage: the frame becomes (0, 0, image size).
    explicit ImageView(std::shared_ptr<Image> image);

    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; }

    // Where the image lands inside the bounds for the content mode (points).
    Rect imageRect() const;

    void loadProperties(const InterfaceNode& node) override;

private:
    std::shared_ptr<Image> image_;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
};

} // namespace ui
