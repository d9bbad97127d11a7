/*
 * Builds a temporary bundle in which notes 12, 13 and 95 hold readable tones, notes 14 to 18 each
 * fail in their own way and every other note is absent. The tests check that loading logs each bad
 * note once, that failed voices stay idle while loaded ones render, that loading again keeps the
 * bank, and that a stop token ends loading. The fixture's SetUp writes the files and loads them
 * with stderr captured into log_, so each test starts from a loaded sampler.
 */
#include "audio/ZQSampler.h"
#include "tests/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using audiotest::BundleAt;
using audiotest::TempDir;

// Counts lines, not occurrences, so a line naming a file twice counts once.
int countLinesWith(const std::string& text, const std::string& needle) {
    std::istringstream lines(text);
    int n = 0;
    for (std::string line; std::getline(lines, line);) {
        n += line.find(needle) != std::string::npos ? 1 : 0;
    }
    return n;
}

// A bank with one good file and one of every kind of bad one; the other notes are missing.
class SampleLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto tone = [](int note) {
            return [note](unsigned i, unsigned c) { return audiotest::toneValue(note, i, c); };
        };
        audiotest::writeAiff(dir_.file("12.aif"), 2000, 2, tone(12));
        audiotest::writeAiff(dir_.file("13.aif"), 2000, 1, tone(13));
        // 14 missing.
        audiotest::writeAiff(dir_.file("15.aif"), 20000, 2, tone(15));
        // Truncating a 20000-frame stereo file to 4000 bytes leaves a header that claims more data
        // than remains.
        std::filesystem::resize_file(dir_.file("15.aif"), 4000); // cut short
        std::ofstream(dir_.file("16.aif")) << "this is not an audio file, just text";
        std::ofstream(dir_.file("17.aif"));                              // empty
        // One frame past the 1000000 accepted by SampleFileCheck.
        audiotest::writeAiff(dir_.file("18.aif"), 1000001, 1, tone(18)); // too long to hold
        audiotest::writeAiff(dir_.file("95.aif"), 2000, 2, tone(95));

        testing::internal::CaptureStderr();
        sampler_.loadAllSamples();
        log_ = testing::internal::GetCapturedStderr();
    }

    // Every renderFrame call sits between beginRender and endRender, in that order.
    void render(int frames) {
        sampler_.beginRender();
        for (int i = 0; i < frames; ++i) {
            sampler_.renderFrame();
        }
        sampler_.endRender();
    }
    // Voices are indexed from note 12, so note 95 is index 83.
    SamplerVoice& voice(int note) { return sampler_.voices[static_cast<std::size_t>(note - 12)]; }

    TempDir dir_;
    // Declared after dir_ so it is built from that directory and destroyed before it.
    BundleAt bundle_{dir_.path()};
    ZQSampler sampler_;
    std::string log_;
};

TEST_F(SampleLoadingTest, LoadsTheGoodFilesAndLogsEachBadOneOnce) {
    EXPECT_TRUE(voice(12).isLoaded());
    EXPECT_TRUE(voice(13).isLoaded());
    EXPECT_TRUE(voice(95).isLoaded());
    for (int note : {14, 15, 16, 17, 18, 40}) {
        EXPECT_FALSE(voice(note).isLoaded()) << note;
        EXPECT_EQ(countLinesWith(log_, std::to_string(note) + ".aif"), 1) << note << "\n" << log_;
    }
    EXPECT_EQ(countLinesWith(log_, "12.aif"), 0);
    EXPECT_EQ(countLinesWith(log_, "13.aif"), 0);
    // Of the 84 notes from 12 to 95, only 3 load, which leaves the 81 lines counted below.
    EXPECT_EQ(sampler_.loadedVoiceCount(), 3);
    // 81 bad or missing files, one line each.
    EXPECT_EQ(countLinesWith(log_, "stays silent"), 81) << log_;
}

TEST_F(SampleLoadingTest, AVoiceWithoutASampleStaysIdleWhileTheRestPlay) {
    for (int note : {14, 15, 16, 17, 18}) {
        sampler_.noteOn(note, 1.0f, 1.0f);
    }
    sampler_.noteOn(12, 1.0f, 1.0f);
    render(10);
    for (int note : {14, 15, 16, 17, 18}) {
        EXPECT_TRUE(voice(note).isIdle()) << note;
        EXPECT_FALSE(voice(note).triggered) << note;
    }
    EXPECT_FALSE(voice(12).isIdle());
    EXPECT_NE(sampler_.sumL, 0.0f);
    // Only note 12 sounds, so the sampler's sum equals that voice's output.
    EXPECT_FLOAT_EQ(sampler_.sumL, voice(12).outL);
}

TEST_F(SampleLoadingTest, AOneChannelFilePlaysOnBothSides) {
    sampler_.noteOn(13, 1.0f, 0.7f);
    render(300);
    const SamplerVoice& v = voice(13);
    EXPECT_NE(v.outL, 0.0f);
    EXPECT_EQ(v.outL, v.outR);
}

TEST_F(SampleLoadingTest, LoadingAgainKeepsTheBankPlayable) {
    sampler_.noteOn(12, 1.0f, 0.5f);
    render(100);
    testing::internal::CaptureStderr();
    sampler_.loadAllSamples();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(sampler_.loadedVoiceCount(), 3);
    sampler_.noteOn(95, 1.0f, 0.5f);
    render(10);
    EXPECT_FALSE(voice(95).isIdle());
    EXPECT_NE(voice(95).outL, 0.0f);
}

TEST_F(SampleLoadingTest, AStopRequestEndsTheLoadingBetweenNotes) {
    ZQSampler fresh;
    std::stop_source stop;
    stop.request_stop();
    // The stop is requested before the call, so not even the first note loads.
    fresh.loadAllSamples(stop.get_token());
    EXPECT_EQ(fresh.loadedVoiceCount(), 0) << "stopped before the first note";
}

} // namespace
