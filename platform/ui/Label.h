#pragma once

#include "platform/ui/View.h"

#include <string>

namespace ui {

enum class TextAlignment { Left, Center, Right };

// A line (or lines) of text in DejaVu Sans, drawn with Cairo and centred vertically in the
// bounds. Takes no touches unless interaction is switched on (as in UIKit).
// Interface-file keys: "text", "fontSize", "bold", "textColor", "textAlignment"
// ("left", "center", "right"), "numberOfLines" (0: as many as fit, wrapping at words).
class Label : public View {
public:
    Label();
    explicit Label(Rect frame);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    double fontSize() const { return fontSize_; }
    void setFontSize(double points);
    bool isBold() const { return bold_; }
    void setBold(bool bold);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);

    void draw(cairo_t* cr, Rect rect) override;
    void loadProperties(const InterfaceNode& node) override;

private:
    std::string text_;
    double fontSize_ = 17.0;
    bool bold_ = false;
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    int numberOfLines_ = 1;
};

// Draws `text` in DejaVu Sans into `rect` (shared by labels, buttons and alerts).
struct TextStyle {
    double fontSize = 17.0;
    bool bold = false;
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::Center;
    int numberOfLines = 1;
};
void drawText(cairo_t* cr, const std::string& text, Rect rect, const TextStyle& style);
// Width and height in points that the text needs on one line.
Size measureText(const std::string& text, double fontSize, bool bold);

} // namespace ui
