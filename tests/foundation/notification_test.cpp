/*
 * Tests the process-wide default NotificationCenter: observers register for a name with an
 * optional sender filter and are called synchronously by post in the order they were added.
 * Removal by token takes effect at once, even for the rest of a delivery already under way, and
 * observers added during a post wait for the next one. A post from another thread is not delivered
 * there but queued on the main RunLoop, so it runs only when that loop is drained. Because the
 * center and the loop are singletons shared by every test, the fixture clears them around each
 * one.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using platform::Notification;
using platform::NotificationCenter;
using platform::ObserverToken;
using platform::RunLoop;

namespace {

class Notifications : public ::testing::Test {
protected:
    // Both are cleared before each test so that observers or queued work left by an earlier test,
    // whose lambdas hold references to that test's dead locals, cannot fire here.
    void SetUp() override {
        center().reset();
        RunLoop::main().reset();
    }
    void TearDown() override { center().reset(); }
    static NotificationCenter& center() { return NotificationCenter::defaultCenter(); }
};

TEST_F(Notifications, DeliveredSynchronouslyByNameInOrderOfRegistration) {
    std::vector<std::string> heard;
    center().addObserver("seqUpdated", nullptr, [&](const Notification&) { heard.push_back("1"); });
    // An observer of another name sits between the two, so the result also shows that a post
    // reaches only observers of its own name.
    center().addObserver("other", nullptr, [&](const Notification&) { heard.push_back("x"); });
    center().addObserver("seqUpdated", nullptr, [&](const Notification&) { heard.push_back("2"); });
    center().post("seqUpdated");
    EXPECT_EQ(heard, (std::vector<std::string>{"1", "2"}));
}

TEST_F(Notifications, SenderFilterAndCarriedValue) {
    int editor = 0;
    int somebodyElse = 0;
    std::vector<const void*> fromAny;
    std::vector<const void*> fromEditor;
    bool midiOn = false;
    center().addObserver("seqUpdated", nullptr,
                         [&](const Notification& n) { fromAny.push_back(n.object); });
    // Passing &editor as the sender means only posts whose object is that same pointer reach this
    // observer; nullptr, as above, accepts a post from any sender.
    center().addObserver("seqUpdated", &editor,
                         [&](const Notification& n) { fromEditor.push_back(n.object); });
    center().addObserver("midiSwitchNotification", nullptr,
                         [&](const Notification& n) { midiOn = std::any_cast<bool>(n.value); });
    center().post("seqUpdated", &somebodyElse);
    center().post("seqUpdated", &editor);
    center().post("midiSwitchNotification", nullptr, true);
    EXPECT_EQ(fromAny, (std::vector<const void*>{&somebodyElse, &editor}));
    EXPECT_EQ(fromEditor, (std::vector<const void*>{&editor}));
    EXPECT_TRUE(midiOn);
}

TEST_F(Notifications, RemovedObserversHearNothingEvenDuringAPost) {
    int first = 0;
    int second = 0;
    ObserverToken secondToken = 0;
    // The handler captures secondToken by reference, so it sees the token assigned on the next
    // statement by the time the post runs.
    ObserverToken firstToken = center().addObserver("n", nullptr, [&](const Notification&) {
        ++first;
        center().removeObserver(secondToken); // removes the next one mid-delivery
    });
    secondToken = center().addObserver("n", nullptr, [&](const Notification&) { ++second; });
    center().post("n");
    EXPECT_EQ(first, 1);
    // The first handler removed the second before its turn in the same delivery, so the second is
    // never called.
    EXPECT_EQ(second, 0);
    center().removeObserver(firstToken);
    center().post("n");
    EXPECT_EQ(first, 1);
}

TEST_F(Notifications, AHandlerMayRemoveItselfAndAddOthers) {
    int self = 0;
    int added = 0;
    ObserverToken token = 0;
    // Captured by reference, the token is already assigned when the handler runs and removes
    // itself.
    token = center().addObserver("n", nullptr, [&](const Notification&) {
        ++self;
        center().removeObserver(token);
        center().addObserver("n", nullptr, [&](const Notification&) { ++added; });
    });
    center().post("n"); // the observer added during the post is not called by it
    center().post("n");
    EXPECT_EQ(self, 1);
    // The first post called only the self-removing observer; the second called only the one it
    // added, once.
    EXPECT_EQ(added, 1);
}

TEST_F(Notifications, PostedFromAnotherThreadIsDeliveredOnTheMainThread) {
    bool onMain = false;
    int calls = 0;
    center().addObserver("AudioListenerStoped", nullptr, [&](const Notification&) {
        ++calls;
        onMain = RunLoop::main().isMainThread();
    });
    std::thread worker([] { NotificationCenter::defaultCenter().post("AudioListenerStoped"); });
    worker.join();
    // The join has finished the worker's post, yet nothing ran: the call was queued for the main
    // thread, not delivered on the worker.
    EXPECT_EQ(calls, 0);
    RunLoop::main().drain();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMain);
}

} // namespace
