/*
 * Tests the wheel editor's bulk fills and row application. randomGenAndAutoInside deals a full
 * random row, and two calls in the same second deal the same row. insideNonLocationVals places
 * only the keys that have no slot. setSeqAndUpdataGraphic applies a given 12-entry row. Each case
 * checks the row, whether each key named in the row sits linked at its slot's centre, and the
 * fixture's post count: the fills post once, while applying a row never posts. The row array keeps
 * one address through every operation.
 */
#include "tests/app/wheel_fixture.h"

#include <algorithm>
#include <numeric>

namespace {

using Row = std::array<int, 12>;

// Takes the row by value so that sorting leaves the caller's copy alone. Any -1, out-of-range
// value or repeat makes the sorted row differ from 0..11, so the test fails.
bool isFullPermutation(Row r) {
    std::sort(r.begin(), r.end());
    Row expected{};
    std::iota(expected.begin(), expected.end(), 0);
    return r == expected;
}

class WheelFillTest : public WheelTest {
protected:
    // Every key that the row names sits, linked, at the centre of its slot.
    void expectKeysAtRow() {
        const Row r = row();
        for (int i = 0; i < 12; ++i) {
            const int p = r[static_cast<std::size_t>(i)];
            // Entries below 0 mean an empty slot and are skipped. Entries of 12 or more are never
            // checked here, because the cases that call this have none.
            if (p >= 0) {
                EXPECT_EQ(key(p).currentLocation(), &slot(i)) << "slot " << i;
                EXPECT_EQ(key(p).center(), slot(i).center()) << "slot " << i;
            }
        }
    }
};

TEST_F(WheelFillTest, TwoRandomFillsWithinOneSecondDealTheSameRow) {
    editor->randomGenAndAutoInside();
    const Row first = row();
    EXPECT_TRUE(isFullPermutation(first));
    expectKeysAtRow();
    expectConsistent();
    EXPECT_EQ(posts, 1);

    // Centres are recorded so the check below shows the second fill moves no key.
    std::array<ui::Point, 12> before;
    for (int p = 0; p < 12; ++p) {
        before[static_cast<std::size_t>(p)] = key(p).center();
    }
    editor->randomGenAndAutoInside(); // same calendar second
    EXPECT_EQ(row(), first);
    for (int p = 0; p < 12; ++p) {
        EXPECT_EQ(key(p).center(), before[static_cast<std::size_t>(p)]) << "key " << p;
    }
    // The second fill still posts, though the row it deals is identical.
    EXPECT_EQ(posts, 2);
}

TEST_F(WheelFillTest, RandomFillOverAPartlyFilledWheelRelinksEveryKey) {
    // Two keys are already placed; the random fill must still relink all twelve and leave no stale
    // link to slot 0 or slot 5.
    drop(3, 0);
    drop(8, 5);
    editor->randomGenAndAutoInside();
    EXPECT_TRUE(isFullPermutation(row()));
    expectKeysAtRow();
    expectConsistent();
}

TEST_F(WheelFillTest, FreeKeysGoIntoFreeSlotsOnly) {
    drop(0, 4);
    drop(6, 7);
    drop(11, 11);
    posts = 0;
    // Only the nine keys without a slot move. Keys 0, 6 and 11 keep slots 4, 7 and 11, and the
    // nine free keys fill the nine free slots.
    editor->insideNonLocationVals();
    const Row r = row();
    EXPECT_EQ(r[4], 0);
    EXPECT_EQ(r[7], 6);
    EXPECT_EQ(r[11], 11);
    EXPECT_TRUE(isFullPermutation(r));
    expectKeysAtRow();
    expectConsistent();
    EXPECT_EQ(posts, 1);
}

TEST_F(WheelFillTest, FreeFillOfAnEmptyWheelDealsAPermutation) {
    editor->insideNonLocationVals();
    EXPECT_TRUE(isFullPermutation(row()));
    expectKeysAtRow();
    EXPECT_EQ(posts, 1);
    // Each key travels in an animation of its own.
    EXPECT_EQ(ui::Animator::shared().runningCount(), 12u);
}

TEST_F(WheelFillTest, FreeFillOfAFullWheelMovesNothingButStillReports) {
    editor->randomGenAndAutoInside();
    // Settling lets the fill's animations finish, so the running count of 0 below refers to
    // randomButton alone.
    settle();
    const Row before = row();
    posts = 0;
    editor->randomButton(*editor);
    EXPECT_EQ(row(), before);
    EXPECT_EQ(ui::Animator::shared().runningCount(), 0u);
    EXPECT_EQ(posts, 1);
}

TEST_F(WheelFillTest, ApplyingARowWithEmptySlotsLeavesTheOtherKeysHomeAndPostsNothing) {
    std::array<ui::Point, 12> homes;
    for (int p = 0; p < 12; ++p) {
        homes[static_cast<std::size_t>(p)] = key(p).center();
    }
    // Keys 5, 2, 11 and 0 go to slots 0, 2, 5 and 8. Every other slot is -1, so eight keys must
    // stay at home unlinked.
    const Row applied{5, -1, 2, -1, -1, 11, -1, -1, 0, -1, -1, -1};
    editor->setSeqAndUpdataGraphic(applied.data());
    EXPECT_EQ(row(), applied);
    expectKeysAtRow();
    for (int p : {1, 3, 4, 6, 7, 8, 9, 10}) {
        EXPECT_EQ(key(p).currentLocation(), nullptr);
        EXPECT_EQ(key(p).center(), homes[static_cast<std::size_t>(p)]);
    }
    for (int i : {1, 3, 4, 6, 7, 9, 10, 11}) {
        EXPECT_EQ(slot(i).currentKey(), nullptr);
    }
    // Applying a row, unlike the fills and drops, posts nothing.
    EXPECT_EQ(posts, 0);
}

TEST_F(WheelFillTest, ApplyingTheSavedRowToTheWheelThatShowsItChangesNothing) {
    editor->randomGenAndAutoInside();
    drop(row()[3], 3); // back on its own slot
    // Sending slot 6's key outside leaves a gap, so the saved row is neither full nor empty.
    editor->droped(key(row()[6]), {-999.0, -999.0});
    const Row saved = row();
    editor->setSeqAndUpdataGraphic(saved.data());
    EXPECT_EQ(row(), saved);
    expectKeysAtRow();
    expectConsistent();
}

TEST_F(WheelFillTest, OutOfRangeEntriesStayButMoveNoKeyAndRepeatsBecomeEmpty) {
    // Entries 12, -7, 100 and the two int extremes lie outside 0..11. Pitch class 3 appears twice,
    // at indices 1 and 3.
    const Row applied{12, 3, -7, 3, 100, 4, -1, 2147483647, 9, -2147483647 - 1, 1, 0};
    testing::internal::CaptureStderr();
    editor->setSeqAndUpdataGraphic(applied.data());
    const std::string log = testing::internal::GetCapturedStderr();
    // Out-of-range entries stay (the sequencer plays them as empty slots); the repeated 3
    // would unpair the links, so its second slot stays empty.
    const Row expected{12, 3, -7, -1, 100, 4, -1, 2147483647, 9, -2147483647 - 1, 1, 0};
    EXPECT_EQ(row(), expected);
    // Slots 0, 2, 4, 7 and 9 hold out-of-range values, slot 6 is -1, and slot 3 is the dropped
    // repeat, so none of them links a key.
    for (int i : {0, 2, 3, 4, 6, 7, 9}) {
        EXPECT_EQ(slot(i).currentKey(), nullptr) << "slot " << i;
    }
    for (int i : {1, 5, 8, 10, 11}) {
        EXPECT_EQ(slot(i).currentKey(), &key(row()[static_cast<std::size_t>(i)])) << "slot " << i;
    }
    expectLinksPaired();
    // The log names both the entry's index and its value, as in "row entry 0 (12)".
    EXPECT_NE(log.find("row entry 0 (12)"), std::string::npos) << log;
    EXPECT_NE(log.find("pitch class 3 given twice"), std::string::npos) << log;
    EXPECT_EQ(posts, 0);
}

TEST_F(WheelFillTest, APartialRowOverAFilledWheelKeepsTheLinksPaired) {
    editor->randomGenAndAutoInside();
    // The displaced key is the one in slot 0 before the apply, and the moved key is the one in
    // slot 6.
    const int displaced = row()[0];
    const int moved = row()[6];
    Row applied = emptyRow();
    applied[0] = moved; // the key of slot 6 moves to slot 0; slot 0's key has nowhere to go
    editor->setSeqAndUpdataGraphic(applied.data());
    expectLinksPaired();
    EXPECT_EQ(slot(0).currentKey(), &key(moved));
    EXPECT_EQ(slot(6).currentKey(), nullptr);
    EXPECT_EQ(key(displaced).currentLocation(), nullptr);
    EXPECT_NE(key(displaced).center(), slot(0).center()) << "sent home, not left under a key";

    // As many free keys as free slots: the free fill completes the wheel.
    editor->insideNonLocationVals();
    // The displaced key is free and slot 6 is free, so the free fill can complete the wheel.
    EXPECT_TRUE(isFullPermutation(row()));
    expectConsistent();
}

TEST_F(WheelFillTest, NullRowIsIgnored) {
    drop(2, 2);
    // A null row leaves the current row, and key 2 in slot 2, unchanged.
    editor->setSeqAndUpdataGraphic(nullptr);
    EXPECT_EQ(row()[2], 2);
}

TEST_F(WheelFillTest, TheRowNeverMoves) {
    // Fills and drops write into this same array; the pointer stays fixed, and randomGen returns
    // it as well.
    int* const pointer = editor->getCurrentSeqArray();
    editor->randomGenAndAutoInside();
    drop(1, 1);
    editor->insideNonLocationVals();
    EXPECT_EQ(editor->getCurrentSeqArray(), pointer);
    EXPECT_EQ(editor->randomGen(), pointer);
}

TEST(NoteListMap, NamesAndDashes) {
    // Pitch classes 0 to 11 map to note names, with 3 spelled "Eb". Values outside that range,
    // such as 12 or -1, give "---".
    EXPECT_EQ(ZQSeqSetupViewController::noteListMap(0), "C");
    EXPECT_EQ(ZQSeqSetupViewController::noteListMap(3), "Eb");
    EXPECT_EQ(ZQSeqSetupViewController::noteListMap(11), "B");
    EXPECT_EQ(ZQSeqSetupViewController::noteListMap(12), "---");
    EXPECT_EQ(ZQSeqSetupViewController::noteListMap(-1), "---");
}

} // namespace
