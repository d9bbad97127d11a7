// The sample bank this build generated into its bundle, checked against what the player needs
// of it: two different channels, whole files well within what the readers hold in memory, a
// bank that fits in about 200 MB as doubles, and ends that fade out from a sound already
// decayed to -30 dB.

#include "platform/foundation/Bundle.h"

#include <stk/FileWvIn.h>
#include <stk/Stk.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kWindow = 2205;           // 50 ms
constexpr std::size_t kFade = 22050;            // at least 0.5 s
const double kMinus30Db = std::pow(10.0, -1.5); // -30 dB as an amplitude ratio

double windowRms(const std::vector<double>& l, const std::vector<double>& r, std::size_t start) {
    double sum = 0.0;
    for (std::size_t i = start; i < start + kWindow; ++i) {
        sum += l[i] * l[i] + r[i] * r[i];
    }
    return std::sqrt(sum / (2.0 * kWindow));
}

TEST(SampleBank, EveryNoteIsStereoFitsTheBudgetAndEndsInAFadeFromBelowMinus30Db) {
    stk::Stk::showWarnings(false);
    platform::Bundle::main().setResourceDirectory(ONDIX_BUNDLE_DIR);
    std::size_t totalFrames = 0;
    for (int note = 12; note <= 95; ++note) {
        SCOPED_TRACE(note);
        const std::string path =
            platform::Bundle::main().pathForResource(std::to_string(note), "aif");
        ASSERT_FALSE(path.empty()) << "the bank is missing from " << ONDIX_BUNDLE_DIR;
        stk::FileWvIn reader(1000000, 1024);
        reader.openFile(path, false, true);
        ASSERT_EQ(reader.channelsOut(), 2u);
        ASSERT_EQ(reader.getFileRate(), 44100.0);
        const std::size_t frames = reader.getSize();
        EXPECT_LT(frames, 500000u); // far from the 1,000,000 the loader refuses
        ASSERT_GT(frames, kFade + kWindow);
        totalFrames += frames;

        std::vector<double> l(frames), r(frames);
        double sumLR = 0.0, sumLL = 0.0, sumRR = 0.0;
        for (std::size_t i = 0; i < frames; ++i) {
            l[i] = reader.tick(0);
            r[i] = reader.lastOut(1);
            sumLR += l[i] * r[i];
            sumLL += l[i] * l[i];
            sumRR += r[i] * r[i];
        }
        // A real stereo image: the channels differ, not one copied into the other.
        EXPECT_LT(sumLR / std::sqrt(sumLL * sumRR), 0.99);

        double loudest = 0.0;
        for (std::size_t start = 0; start + kWindow <= frames; start += kWindow) {
            loudest = std::max(loudest, windowRms(l, r, start));
        }
        // The last half second starts from a note already decayed below -30 dB (its first 50 ms
        // are faded by less than 0.1 dB), and the fade takes it the rest of the way to silence.
        const std::size_t fadeStart = frames - kFade;
        EXPECT_LE(windowRms(l, r, fadeStart), loudest * kMinus30Db);
        EXPECT_LT(std::max(std::fabs(l.back()), std::fabs(r.back())), 1e-3);
    }
    EXPECT_LE(totalFrames, 13'000'000u); // 16 bytes a frame as doubles: about 200 MB
}

} // namespace
