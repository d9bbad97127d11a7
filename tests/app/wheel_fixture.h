/*
 * Provides the shared fixture for the sequence editor tests. Each test starts on the virtual
 * clock, with the bundle pointed at ONDIX_BUNDLE_DIR, the notification centre and animator
 * cleared, and an observer that counts every "seqUpdated" post and keeps its sender. SetUp builds
 * the editor from the phone layout, and a test may call load again for another layout. Helpers
 * read the editor's twelve-entry row, reach keys and slots by index, drop a key at a slot's
 * centre, run animations to their end, and check that key and slot links agree with each other and
 * with the row.
 */
#pragma once

#include "app/ZQKey.h"
#include "app/ZQLocationView.h"
#include "app/ZQSeqSetupViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animator.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

// An editor loaded from a real interface file of the bundle, on the virtual clock, with the
// "seqUpdated" posts counted.
class WheelTest : public ::testing::Test {
protected:
    static constexpr const char* kPhoneLayout = "ZQSeqSetupViewControllerWheelDrag";

    void SetUp() override {
        // Enabled first, so that Clock::advance in settle and in the tests moves the time the
        // animator is ticked with.
        platform::Clock::enableVirtual();
        platform::Bundle::main().setResourceDirectory(ONDIX_BUNDLE_DIR);
        // The reset comes before addObserver, so the counter's own observer survives it and only
        // this test's posts are counted.
        platform::NotificationCenter::defaultCenter().reset();
        ui::Animator::shared().reset();
        platform::NotificationCenter::defaultCenter().addObserver(
            "seqUpdated", nullptr, [this](const platform::Notification& n) {
                ++posts;
                lastSender = n.object;
            });
        load(kPhoneLayout);
    }

    void TearDown() override {
        platform::NotificationCenter::defaultCenter().reset();
        ui::Animator::shared().reset();
    }

    // Replaces any earlier editor. A failed ASSERT records a fatal failure and returns from load
    // only. Every index helper below relies on twelve keys and twelve slots.
    void load(const std::string& nib) {
        editor = std::make_shared<ZQSeqSetupViewController>(nib);
        ASSERT_NE(editor->view(), nullptr);
        ASSERT_EQ(editor->keys().size(), 12u);
        ASSERT_EQ(editor->locations().size(), 12u);
    }

    std::array<int, 12> row() const {
        std::array<int, 12> r{};
        // Reads twelve ints through the raw pointer, so the editor's current sequence array must
        // hold at least twelve entries.
        const int* p = editor->getCurrentSeqArray();
        for (std::size_t i = 0; i < r.size(); ++i) {
            r[i] = p[i];
        }
        return r;
    }
    // -1 marks an empty slot, the value expectConsistent expects where a slot has no key.
    static std::array<int, 12> emptyRow() {
        std::array<int, 12> r{};
        r.fill(-1);
        return r;
    }

    // Indexes the editor's key list directly, so pitchClass must lie in 0..11.
    ZQKey& key(int pitchClass) const {
        return *editor->keys()[static_cast<std::size_t>(pitchClass)];
    }
    ZQLocationView& slot(int i) const { return *editor->locations()[static_cast<std::size_t>(i)]; }
    void drop(int pitchClass, int slotNumber) {
        // Passes the slot's centre point rather than the slot, so the editor has to find the
        // target slot from the point alone.
        editor->droped(key(pitchClass), slot(slotNumber).center());
    }

    // Lets every running view animation end.
    void settle() {
        // Five seconds outlasts every fade the pointer tests start (at most 1.0 s of duration plus
        // 0.7 s). The tick must follow the advance because the animator is handed the new time.
        platform::Clock::advance(5.0);
        ui::Animator::shared().tick(platform::Clock::now());
    }

    // Key K names slot S exactly when S names K.
    void expectLinksPaired() const {
        for (int i = 0; i < 12; ++i) {
            if (ZQKey* k = slot(i).currentKey()) {
                EXPECT_EQ(k->currentLocation(), &slot(i)) << "slot " << i;
            }
        }
        for (int p = 0; p < 12; ++p) {
            if (ZQLocationView* s = key(p).currentLocation()) {
                EXPECT_EQ(s->currentKey(), &key(p)) << "key " << p;
            }
        }
    }

    // Links paired, and the row naming exactly the linked keys.
    void expectConsistent() const {
        expectLinksPaired();
        for (int i = 0; i < 12; ++i) {
            const ZQKey* k = slot(i).currentKey();
            // Key tags start at 100, so a slot holding the key tagged 107 must read 7 in the row,
            // and an empty slot must read -1.
            EXPECT_EQ(row()[static_cast<std::size_t>(i)], k != nullptr ? k->tag() - 100 : -1)
                << "slot " << i;
        }
    }

    std::shared_ptr<ZQSeqSetupViewController> editor;
    int posts = 0;
    const void* lastSender = nullptr;
};
