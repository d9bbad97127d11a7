/*
 * Tests how the wheel editor handles drops: twelve keys, tagged 100 plus their pitch class, can be
 * dropped onto twelve slots, and the editor keeps a 12-entry row in which entry i is the pitch
 * class in slot i, or -1 when the slot is empty. Each key and slot hold links to one another
 * (currentLocation and currentKey), and the cases check that these match the row after each drop.
 * The cases call droped directly, use the fixture's drop helper, or drive a finger through a
 * window in WheelDragTest. The fixture's posts counter must grow by exactly one for each drop,
 * including drops that change nothing.
 */
#include "tests/app/wheel_fixture.h"

#include "platform/ui/Window.h"

namespace {

using Row = std::array<int, 12>;

TEST_F(WheelTest, LoadsWithAnEmptyRowAndNoLinks) {
    EXPECT_EQ(row(), emptyRow());
    EXPECT_TRUE(editor->canMove());
    for (int p = 0; p < 12; ++p) {
        // Tag 100 + p ties each key to its pitch class: key 0 is 100 and key 11 is 111.
        EXPECT_EQ(key(p).tag(), 100 + p);
        EXPECT_EQ(key(p).currentLocation(), nullptr);
        EXPECT_TRUE(key(p).isUserInteractionEnabled());
        // Each key carries exactly one gesture recognizer, which the drag tests below work
        // through.
        EXPECT_EQ(key(p).gestureRecognizers().size(), 1u);
        EXPECT_EQ(slot(p).currentKey(), nullptr);
    }
    EXPECT_EQ(posts, 0);
}

TEST_F(WheelTest, DropInsideLinksKeyAndSlotAndReportsOnce) {
    // Stderr is captured only around the drop, so the "**" line the test looks for comes from this
    // drop.
    testing::internal::CaptureStderr();
    drop(4, 2);
    const std::string log = testing::internal::GetCapturedStderr();
    Row expected = emptyRow();
    expected[2] = 4;
    EXPECT_EQ(row(), expected);
    EXPECT_EQ(key(4).currentLocation(), &slot(2));
    EXPECT_EQ(slot(2).currentKey(), &key(4));
    EXPECT_EQ(key(4).center(), slot(2).center());
    EXPECT_NE(log.find("**\n"), std::string::npos);
    EXPECT_EQ(posts, 1);
    // The sender is compared through SeqControllerInterface because the post names the editor by
    // that interface.
    EXPECT_EQ(lastSender, static_cast<const SeqControllerInterface*>(editor.get()));
}

TEST_F(WheelTest, DropOutsideSendsTheKeyHomeAndEmptiesItsSlot) {
    // The home centre is read before the first drop, so the check below shows the outside drop
    // returns the key exactly there.
    const ui::Point home = key(7).center();
    drop(7, 5);
    // Zeroing posts means the count of 1 below belongs to the outside drop alone.
    posts = 0;
    testing::internal::CaptureStderr();
    // (-500, -500) lies outside every slot, so this takes the not-inside branch that the log line
    // names.
    editor->droped(key(7), {-500.0, -500.0});
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(row(), emptyRow());
    EXPECT_EQ(key(7).currentLocation(), nullptr);
    EXPECT_EQ(slot(5).currentKey(), nullptr);
    EXPECT_EQ(key(7).center(), home);
    EXPECT_NE(log.find("******************** notInside ***********************\n"),
              std::string::npos);
    EXPECT_EQ(posts, 1);
}

TEST_F(WheelTest, DropOnAnOccupiedSlotSendsTheOccupantHomeWithoutASwap) {
    const ui::Point home = key(0).center();
    drop(0, 3);
    drop(9, 8);
    posts = 0;
    // Slot 3 holds key 0, so key 9 takes it: key 0 goes home, and slot 8, key 9's old slot, is
    // left empty rather than given to key 0.
    editor->droped(key(9), slot(3).center());
    Row expected = emptyRow();
    expected[3] = 9; // slot 8, the dropped key's old one, stays empty
    EXPECT_EQ(row(), expected);
    EXPECT_EQ(key(0).currentLocation(), nullptr);
    EXPECT_EQ(key(0).center(), home);
    EXPECT_EQ(slot(8).currentKey(), nullptr);
    EXPECT_EQ(posts, 1);
    // Both keys travel in the one animation of the drop.
    EXPECT_EQ(ui::Animator::shared().runningCount(), 2u);
    expectConsistent();
}

TEST_F(WheelTest, DropBackOnItsOwnSlotKeepsTheRowAndStillReports) {
    drop(11, 0);
    const Row before = row();
    posts = 0;
    drop(11, 0);
    EXPECT_EQ(row(), before);
    EXPECT_EQ(slot(0).currentKey(), &key(11));
    EXPECT_EQ(posts, 1);
}

// Containment is strict. A point exactly half a width right of the centre, or half a height above
// it, is outside. Only a point 0.01 inside on both axes lands in slot 6.
TEST_F(WheelTest, DropAtExactlyHalfASlotIsOutside) {
    const ui::Point c = slot(6).center();
    const double halfW = slot(6).frame().width() / 2.0;
    const double halfH = slot(6).frame().height() / 2.0;
    editor->droped(key(1), {c.x + halfW, c.y});
    EXPECT_EQ(row()[6], -1);
    editor->droped(key(1), {c.x, c.y - halfH});
    EXPECT_EQ(row()[6], -1);
    editor->droped(key(1), {c.x + halfW - 0.01, c.y - halfH + 0.01});
    EXPECT_EQ(row()[6], 1);
    // All three drops post, the two that miss as well as the one that lands.
    EXPECT_EQ(posts, 3);
}

TEST_F(WheelTest, OverlappingSlotsGiveTheKeyToTheFirstInSlotOrder) {
    // Slot 9 moved onto slot 2: the drop at their common centre goes to slot 2.
    slot(9).setCenter(slot(2).center());
    drop(3, 2);
    EXPECT_EQ(row()[2], 3);
    EXPECT_EQ(row()[9], -1);
    // And the other way round: slot 2 moved onto slot 9 still wins.
    editor->droped(key(3), {-500.0, -500.0});
    const ui::Point where = slot(10).center();
    // Slots 2, 9 and 10 now share one centre. Slot 2 still wins, so slot index order decides, not
    // which slot was moved last.
    slot(2).setCenter(where);
    slot(9).setCenter(where);
    editor->droped(key(3), where);
    EXPECT_EQ(row()[2], 3);
    EXPECT_EQ(row()[9], -1);
}

// Drops post even with no delegate set; the delegate stays null throughout.
TEST_F(WheelTest, EveryDropPostsExactlyOnceAndNoDelegateIsTold) {
    EXPECT_EQ(editor->delegate(), nullptr);
    drop(0, 0);
    // Key 1 onto slot 0 sends key 0 home. Key 1 onto slot 1 then empties slot 0. A far drop of key
    // 0 changes nothing but still posts, giving 4 posts.
    drop(1, 0);
    drop(1, 1);
    editor->droped(key(0), {-1.0e6, 0.0});
    EXPECT_EQ(posts, 4);
    expectConsistent();
}

// The same through the window, as a finger does it.
class WheelDragTest : public WheelTest {
protected:
    // The editor's view is centred in a 375 x 667 window, so window touches reach the keys through
    // the window's hit testing.
    void SetUp() override {
        WheelTest::SetUp();
        window = std::make_shared<ui::Window>(ui::Rect(0, 0, 375, 667));
        editor->view()->setCenter({187.5, 300.0});
        window->addSubview(editor->view());
    }
    // Converts a point in the editor's root view to the coordinates handleTouch takes; a drag test
    // gives every point in root coordinates.
    ui::Point inWindow(ui::Point inRoot) const {
        return editor->view()->convertPointTo(inRoot, nullptr);
    }
    // Down on the key and along a straight line to `target` (root coordinates).
    void dragTo(int pitchClass, ui::Point target) {
        const ui::Point from = inWindow(key(pitchClass).center());
        const ui::Point to = inWindow(target);
        // The began touch must be taken; if no view takes it, the moves below would test nothing.
        ASSERT_TRUE(window->handleTouch(ui::TouchPhase::Began, 1, from));
        // Eight equal steps; step 8 uses factor 1.0 and so ends exactly on the target.
        for (int step = 1; step <= 8; ++step) {
            window->handleTouch(ui::TouchPhase::Moved, 1, from + (to - from) * (step / 8.0));
        }
    }
    std::shared_ptr<ui::Window> window;
};

TEST_F(WheelDragTest, TheRowChangesOnlyWithTheDrop) {
    dragTo(5, slot(4).center());
    EXPECT_EQ(row(), emptyRow());
    EXPECT_EQ(posts, 0);
    const ui::Point c = slot(4).center();
    // While the finger moves, the key follows it exactly, but the row and posts stay untouched
    // until the touch ends.
    EXPECT_NEAR(key(5).center().x, c.x, 1e-9);
    EXPECT_NEAR(key(5).center().y, c.y, 1e-9);

    window->handleTouch(ui::TouchPhase::Ended, 1, inWindow(slot(4).center()));
    EXPECT_EQ(row()[4], 5);
    EXPECT_EQ(posts, 1);

    // Dragged out again: while the finger moves the key keeps its slot in the row.
    dragTo(5, {-40.0, -40.0});
    EXPECT_EQ(row()[4], 5);
    EXPECT_EQ(key(5).currentLocation(), &slot(4));
    window->handleTouch(ui::TouchPhase::Ended, 1, inWindow({-40.0, -40.0}));
    EXPECT_EQ(row(), emptyRow());
    EXPECT_EQ(posts, 2);
}

TEST_F(WheelDragTest, ACancelledGestureDropsLikeAnEndedOne) {
    dragTo(10, slot(11).center());
    window->handleTouch(ui::TouchPhase::Cancelled, 1, inWindow(slot(11).center()));
    // A cancelled touch commits the drop just as an ended one does: the row updates and one post
    // is sent.
    EXPECT_EQ(row()[11], 10);
    EXPECT_EQ(posts, 1);
}

TEST_F(WheelDragTest, NoDragFollowedWhileMovingIsOff) {
    // With moving off, the key does not follow the drag, and the ended touch neither places it nor
    // posts.
    editor->setCanMove(false);
    const ui::Point home = key(2).center();
    dragTo(2, slot(0).center());
    window->handleTouch(ui::TouchPhase::Ended, 1, inWindow(slot(0).center()));
    EXPECT_EQ(key(2).center(), home);
    EXPECT_EQ(row(), emptyRow());
    EXPECT_EQ(posts, 0);
}

} // namespace
