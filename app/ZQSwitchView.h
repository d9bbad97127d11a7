#pragma once

#include "platform/ui/View.h"

#include <cstdint>
#include <memory>

namespace ui {
class ImageView;
}

class ZQSwitchView;

// Told of every move of the thumb.
class switchDelegate {
public:
    virtual ~switchDelegate() = default;
    virtual void switcherChanged(ZQSwitchView& sender, std::int32_t value) = 0;
};

// A small touch control that divides its width into gridNum equal cells and shows the thumb
// picture "switcher" in one of them. A touch or a drag moves the thumb to the cell under the
// finger (0.3 s) and reports the cell to the delegate, once per cell entered.
//
// Made by interface files (class "ZQSwitchView"): the loader sets the frame, and
// loadProperties then builds the thumb for that frame, in cell 1, as the switch's own
// initialisation. It draws nothing itself; what lies behind it is the enclosing screen's.
class ZQSwitchView : public ui::View {
public:
    static constexpr const char* kThumbImageName = "switcher";
    static constexpr const char* kMoveAnimationName = "moveSwitcher";
    static constexpr double kMoveDuration = 0.3;

    ZQSwitchView();
    explicit ZQSwitchView(ui::Rect frame);
    ~ZQSwitchView() override;

    std::int32_t gridNum() const { return gridNum_; }
    // Stores the count and sets the thumb's frame to one whole cell.
    void setGridNum(std::int32_t gridNum);
    std::int64_t currentValue() const { return currentValue_; }
    // Stores the value and moves the thumb there (with the delegate message).
    void setCurrentValue(std::int64_t value);
    // Not owned.
    switchDelegate* delegate() const { return delegate_; }
    void setDelegate(switchDelegate* delegate) { delegate_ = delegate; }
    const std::shared_ptr<ui::ImageView>& switcherView() const { return switcherView_; }
    void setSwitcherView(std::shared_ptr<ui::ImageView> view) { switcherView_ = std::move(view); }
    const std::shared_ptr<ui::ImageView>& switchBackground() const { return switchBackground_; }
    void setSwitchBackground(std::shared_ptr<ui::ImageView> view) {
        switchBackground_ = std::move(view);
    }
    // The cell that touch tracking reported last (-99 before the first touch).
    std::int32_t lastIntGrid() const { return lastIntGrid_; }

    void touchesBegan(const ui::TouchSet& touches) override;
    void touchesMoved(const ui::TouchSet& touches) override;
    void touchActive(const ui::TouchSet& touches);
    void moveSwitcher(std::int32_t value);
    void moveSwitcherWithoutDelegate(std::int32_t value);

    void loadProperties(const ui::InterfaceNode& node) override;

private:
    void initFromInterface();
    void placeThumb(std::int32_t value, double offset);

    std::int32_t gridNum_ = 2;
    std::int32_t lastIntGrid_ = -99;
    switchDelegate* delegate_ = nullptr;
    std::shared_ptr<ui::ImageView> switcherView_;
    std::shared_ptr<ui::ImageView> switchBackground_;
    std::int64_t currentValue_ = 0;
};
