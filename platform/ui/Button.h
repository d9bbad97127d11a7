#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace ui {

// A push button: background image, image and title per state, drawn with Cairo (title centred,
// DejaVu Sans). Touch-up-inside sends the action with the button as sender.
// Interface-file keys: "title", "titleColor", "fontSize", "bold", "image", "backgroundImage",
// each also as "highlightedTitle", "disabledTitleColor", "highlightedImage", ...;
// "enabled"; "action" (touch-up-inside to the owner's action of that name).
class Button : public Control {
public:
    Button();
    explicit Button(Rect frame);

    void setTitle(std::string title, ControlState state = ControlState::Normal);
    // The title for the state, falling back to normal.
    std::string title(ControlState state = ControlState::Normal) const;
    std::string currentTitle() const { return title(state()); }
    void setTitleColor(Color color, ControlState state = ControlState::Normal);
    Color titleColor(ControlState state = ControlState::Normal) const;
    void setImage(std::shared_ptr<Image> image, ControlState state = ControlState::Normal);
    std::shared_ptr<Image> image(ControlState state = ControlState::Normal) const;
    void setBackgroundImage(std::shared_ptr<Image> image,
                            ControlState state = ControlState::Normal);
    std::shared_ptr<Image> backgroundImage(ControlState state = ControlState::Normal) const;
    void setFontSize(double points);
    double fontSize() const { return fontSize_; }
    void setBold(bool bold);

    void setEnabled(bool enabled) override;
    void setHighlighted(bool highlighted) override;

    void draw(cairo_t* cr, Rect rect) override;
    void loadProperties(const InterfaceNode& node) override;

private:
    struct PerState {
        std::optional<std::string> title;
        std::optional<Color> titleColor;
        std::shared_ptr<Image> image;
        std::shared_ptr<Image> background;
    };
    const PerState& at(ControlState s) const { return states_[static_cast<int>(s)]; }
    PerState& at(ControlState s) { return states_[static_cast<int>(s)]; }

    std::array<PerState, 3> states_;
    double fontSize_ = 18.0;
    bool bold_ = false;
};

} // namespace ui
