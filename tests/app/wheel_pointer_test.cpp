/*
 * Tests the editor's pointer overlay. Setting a pointer image makes twelve image views, one per
 * slot. Each shows the image at the wheel's size, is centred on the wheel, is turned 30 degrees
 * further per slot, and starts hidden. setPointerTo, with its third argument as the duration,
 * lights one view to full strength and fades it over that duration plus 0.7 s. The tests step the
 * virtual clock through alphaAfter and read the presentation alpha, which moves while the model
 * alpha already holds the end value of 0. A second image reuses the same views, and slot numbers
 * outside 0..11 light nothing.
 */
#include "tests/app/wheel_fixture.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

// A 4x4 image with every RGBA byte set to value. The tests compare images by pointer, so each
// call's result stands for itself.
std::shared_ptr<ui::Image> solidImage(std::uint8_t value) {
    const std::vector<std::uint8_t> rgba(4 * 4 * 4, value);
    return ui::Image::fromRGBA(4, 4, rgba.data());
}

class WheelPointerTest : public WheelTest {
protected:
    // Advances the clock by seconds, then ticks the animator at the new time, so successive calls
    // add up. alphaAfter(p, 0.5) followed by alphaAfter(p, 0.45) reads the fade at 0.95 s.
    float alphaAfter(const ui::ImageView& pointer, double seconds) {
        platform::Clock::advance(seconds);
        ui::Animator::shared().tick(platform::Clock::now());
        return pointer.presentationAlpha();
    }
};

TEST_F(WheelPointerTest, NoPointerBeforeItsImageIsSet) {
    EXPECT_TRUE(editor->pointerImageViews().empty());
    const std::size_t views = editor->view()->subviews().size();
    // With no image set, the call must add no subviews.
    editor->setPointerTo(0, 0.0f, 0.0f, 0);
    EXPECT_EQ(editor->view()->subviews().size(), views);
}

TEST_F(WheelPointerTest, TwelveHiddenTurnedCopiesAboveTheKeys) {
    const auto image = solidImage(255);
    editor->setPointerImage(image);
    const auto& pointers = editor->pointerImageViews();
    ASSERT_EQ(pointers.size(), 12u);
    const ui::Rect wheel = editor->backgroundImageView()->frame();
    const auto& subviews = editor->view()->subviews();
    for (std::size_t i = 0; i < 12; ++i) {
        const ui::ImageView& p = *pointers[i];
        EXPECT_EQ(p.image(), image);
        // Hidden at rest; only a flash raises what is displayed.
        EXPECT_EQ(p.alpha(), 0.0f);
        EXPECT_FALSE(p.isUserInteractionEnabled());
        EXPECT_EQ(p.bounds().size, (ui::Size{wheel.width(), wheel.width()}));
        EXPECT_NEAR(p.center().x, wheel.minX() + wheel.width() / 2.0, 1e-9);
        EXPECT_NEAR(p.center().y, wheel.minY() + wheel.width() / 2.0, 1e-9);
        const ui::Transform turn = ui::Transform::rotation(i * 30.0 * std::numbers::pi / 180.0);
        EXPECT_EQ(p.transform(), turn) << "pointer " << i;
        // Drawn above every view of the interface file.
        EXPECT_EQ(subviews[subviews.size() - 12 + i].get(), &p);
    }
    // The unturned pointer points at slot 0: straight up from the wheel's centre.
    const ui::Point centre = pointers[0]->center();
    EXPECT_NEAR(slot(0).center().x, centre.x, 0.01);
    // Smaller y is higher on screen, so slot 0 sits straight above the centre.
    EXPECT_LT(slot(0).center().y, centre.y);
}

TEST_F(WheelPointerTest, ASecondImageKeepsTheTwelveViewsAndHidesThem) {
    editor->setPointerImage(solidImage(255));
    const auto first = editor->pointerImageViews();
    // Lights pointer 4, so the checks below show that the second image hides it again.
    editor->setPointerTo(0, 0.5f, 1.0f, 4);
    const std::size_t views = editor->view()->subviews().size();
    const auto second = solidImage(128);
    editor->setPointerImage(second);
    // Compares the vectors of view pointers, so the same twelve objects must remain.
    EXPECT_EQ(editor->pointerImageViews(), first);
    EXPECT_EQ(editor->view()->subviews().size(), views);
    for (const auto& p : editor->pointerImageViews()) {
        EXPECT_EQ(p->image(), second);
        EXPECT_EQ(p->alpha(), 0.0f);
    }
}

TEST_F(WheelPointerTest, AFlashFadesOverItsDurationPlusSevenTenths) {
    editor->setPointerImage(solidImage(255));
    const ui::ImageView& pointer = *editor->pointerImageViews()[7];
    // This tick brings the animator to the current time, so the flash's elapsed time counts from
    // here.
    ui::Animator::shared().tick(platform::Clock::now());
    editor->setPointerTo(60, 0.5f, 0.3f, 7); // fades over 1.0 s
    EXPECT_FLOAT_EQ(alphaAfter(pointer, 0.0), 1.0f);
    EXPECT_EQ(pointer.alpha(), 0.0f) << "the model value is the end of the fade";
    // 0.5 s into the 1.0 s fade.
    const float middle = alphaAfter(pointer, 0.5);
    EXPECT_GT(middle, 0.05f);
    EXPECT_LT(middle, 0.95f);
    // At 0.95 s the view is still lit. At 1.01 s it is past the 1.0 s fade and must read exactly
    // 0.
    EXPECT_GT(alphaAfter(pointer, 0.45), 0.0f);
    EXPECT_FLOAT_EQ(alphaAfter(pointer, 0.06), 0.0f);
    // The others never lit.
    EXPECT_EQ(editor->pointerImageViews()[6]->presentationAlpha(), 0.0f);
}

TEST_F(WheelPointerTest, AZeroDurationFadesOverSevenTenths) {
    editor->setPointerImage(solidImage(255));
    const ui::ImageView& pointer = *editor->pointerImageViews()[0];
    ui::Animator::shared().tick(platform::Clock::now());
    editor->setPointerTo(0, 0.0f, 0.0f, 0);
    // 0.65 s is inside the 0.7 s fade, and 0.71 s is past it.
    EXPECT_GT(alphaAfter(pointer, 0.65), 0.0f);
    EXPECT_FLOAT_EQ(alphaAfter(pointer, 0.06), 0.0f);
}

TEST_F(WheelPointerTest, AFlashWhileFadingStartsAgainFromFullStrength) {
    editor->setPointerImage(solidImage(255));
    const ui::ImageView& pointer = *editor->pointerImageViews()[2];
    ui::Animator::shared().tick(platform::Clock::now());
    editor->setPointerTo(0, 0.0f, 0.3f, 2);
    EXPECT_LT(alphaAfter(pointer, 0.6), 0.9f);
    // Re-flashes 0.6 s into a 1.0 s fade, while the view is partly faded.
    editor->setPointerTo(0, 0.0f, 0.3f, 2);
    EXPECT_FLOAT_EQ(alphaAfter(pointer, 0.0), 1.0f);
    // Times now count from the second flash. At 0.9 s it is still lit and at 1.1 s it is done.
    // Measured from the first flash, 1.5 s had passed, past that flash's 1.0 s end.
    EXPECT_GT(alphaAfter(pointer, 0.9), 0.0f);
    EXPECT_FLOAT_EQ(alphaAfter(pointer, 0.2), 0.0f);
}

TEST_F(WheelPointerTest, ASlotOutsideTheWheelFlashesNothing) {
    editor->setPointerImage(solidImage(255));
    ui::Animator::shared().tick(platform::Clock::now());
    // Covers one below the range, one past the last slot, and far beyond.
    for (int count : {-1, 12, 1000}) {
        editor->setPointerTo(0, 0.0f, 1.0f, count);
    }
    // Ticks after all the calls, so any flash they had started would show.
    ui::Animator::shared().tick(platform::Clock::now());
    for (const auto& p : editor->pointerImageViews()) {
        EXPECT_EQ(p->presentationAlpha(), 0.0f);
    }
}

} // namespace
