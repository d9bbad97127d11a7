/*
 * Builds its thumb and a full-size background image view when the interface loader sets
 * properties, then turns touch positions into cell indices. touchesBegan and touchesMoved both go
 * to touchActive, which computes and clamps the cell and calls moveSwitcher only on a new cell.
 * moveSwitcher and moveSwitcherWithoutDelegate share placeThumb and record the value; only the
 * former tells the delegate, and they offset the thumb by 2 and 0 points.
 */
#include "app/ZQSwitchView.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceLoader.h"

#include <cmath>

ZQSwitchView::ZQSwitchView() = default;

ZQSwitchView::ZQSwitchView(ui::Rect frame) : ui::View(frame) {}

ZQSwitchView::~ZQSwitchView() = default;

void ZQSwitchView::loadProperties(const ui::InterfaceNode& node) {
    ui::View::loadProperties(node);
    initFromInterface();
}

void ZQSwitchView::initFromInterface() {
    const ui::Rect f = frame();
    const double w = f.width();
    const double h = f.height();
    // Resetting lastIntGrid_ makes the first touch report its cell, even cell 0.
    lastIntGrid_ = -99;
    gridNum_ = 2;
    setBackgroundColor(ui::Color::clear());

    // Half the width whatever gridNum holds, with a 2-point margin all round.
    switcherView_ = std::make_shared<ui::ImageView>(ui::Rect{2.0, 2.0, w * 0.5 - 4.0, h - 4.0});
    switcherView_->setImage(ui::Image::named(kThumbImageName));
    addSubview(switcherView_);

    switchBackground_ = std::make_shared<ui::ImageView>(ui::Rect{0.0, 0.0, w, h});

    // No delegate yet: the switch starts in cell 1 without a message.
    moveSwitcher(1);

    addSubview(switchBackground_);
    addSubview(switcherView_); // again, to lie on top of the background
}

void ZQSwitchView::setGridNum(std::int32_t gridNum) {
    gridNum_ = gridNum;
    // A positive count is required here and in placeThumb and touchActive, since each divides by
    // it.
    if (switcherView_ && gridNum > 0) {
        const ui::Rect f = frame();
        switcherView_->setFrame({0.0, 0.0, f.width() / gridNum, f.height()});
    }
}

void ZQSwitchView::setCurrentValue(std::int64_t value) {
    currentValue_ = value;
    // The stored value is 64-bit but is truncated to 32 bits for the move.
    moveSwitcher(static_cast<std::int32_t>(value));
}

void ZQSwitchView::placeThumb(std::int32_t value, double offset) {
    if (!switcherView_ || gridNum_ <= 0) {
        return;
    }
    const ui::Rect f = frame();
    const double tw = switcherView_->frame().width();
    ui::View::beginAnimations(kMoveAnimationName);
    ui::View::setAnimationDuration(kMoveDuration);
    // Centre example: width 200, gridNum 2, thumb 96 wide, value 1 gives 100 + 48 + 2 = 150.
    switcherView_->setCenter(
        {value * (f.width() / gridNum_) + tw * 0.5 + offset, f.height() * 0.5});
    ui::View::commitAnimations();
}

void ZQSwitchView::moveSwitcher(std::int32_t value) {
    placeThumb(value, 2.0);
    currentValue_ = value;
    if (delegate_) {
        delegate_->switcherChanged(*this, value);
    }
}

void ZQSwitchView::moveSwitcherWithoutDelegate(std::int32_t value) {
    placeThumb(value, 0.0);
    currentValue_ = value;
}

void ZQSwitchView::touchesBegan(const ui::TouchSet& touches) {
    touchActive(touches);
}

void ZQSwitchView::touchesMoved(const ui::TouchSet& touches) {
    touchActive(touches);
}

void ZQSwitchView::touchActive(const ui::TouchSet& touches) {
    const ui::Touch* touch = touches.anyObject();
    if (!touch || gridNum_ <= 0) {
        return;
    }
    const float x = static_cast<float>(touch->locationInView(this).x);
    const float cell = static_cast<float>(frame().width() / gridNum_);
    const float ratio = x / cell;
    // Truncation toward zero of a float outside int's range is undefined; clamp first.
    std::int32_t index = 0;
    // This test sends NaN as well as negative ratios to cell 0; with width 200 and gridNum 2, x =
    // 150 gives 1.5, so cell 1, and x = 250 is clamped to cell 1.
    if (!(ratio >= 0.0f)) {
        index = 0;
    } else if (ratio >= static_cast<float>(gridNum_)) {
        index = gridNum_ - 1;
    } else {
        index = static_cast<std::int32_t>(ratio);
    }
    // Moves within one cell are ignored, so the delegate hears once per cell entered.
    if (index != lastIntGrid_) {
        moveSwitcher(index);
        lastIntGrid_ = index;
    }
}
