// The sample bank this build generated into its bundle, checked against the plan the tool
// wrote beside it and against the limits the player needs: every played note's file lasts its
// planned key time (the patch's longest note, 12 s, or the note's decay to -60 dB) plus the
// voice's 0.5 s release, with no fade while the key is held; left and right correlate enough
// for the render graph's L+R sum; and that sum's level, after the loader's peak normalisation,
// steps by at most 2 dB between neighbours and spreads by at most 7 dB. Levels are measured
// here in the time domain (an A-weighting filter by the bilinear transform), not from the
// spectrum as the tool does.

#include "platform/foundation/Bundle.h"

#include <stk/FileWvIn.h>
#include <stk/Stk.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 44100.0;
constexpr std::size_t kWindow = 2205; // 50 ms
constexpr double kLongestNote = 12.0; // the patch's longest note
constexpr double kRelease = 0.5;      // the voice's release
constexpr int kFirstPlayed = 24;

struct PlannedNote {
    double keySeconds = 0.0;
    std::size_t frames = 0;
    std::string why;
};

std::map<int, PlannedNote> readPlan() {
    std::map<int, PlannedNote> plan;
    std::ifstream in(ONDIX_SAMPLEBANK_PLAN);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        int note = 0;
        int zone = 0;
        PlannedNote p;
        double width = 0.0;
        double level = 0.0;
        fields >> note >> zone >> p.keySeconds >> p.frames >> width >> level;
        std::getline(fields >> std::ws, p.why);
        plan[note] = p;
    }
    return plan;
}

// One biquad section in direct form I.
struct Biquad {
    std::array<double, 3> b{};
    std::array<double, 3> a{}; // a[0] = 1
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double operator()(double x) {
        const double y = b[0] * x + b[1] * x1 + b[2] * x2 - a[1] * y1 - a[2] * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// (p0 + p1 z^-1)(q0 + q1 z^-1)
std::array<double, 3> product(double p0, double p1, double q0, double q1) {
    return {p0 * q0, p0 * q1 + p1 * q0, p1 * q1};
}

// The A-weighting curve's analog poles and zeros (IEC 61672), each factor through the bilinear
// transform: s -> 2fs (1 - z^-1) / (1 + z^-1). Gain left out: only differences are compared.
std::array<Biquad, 3> aWeighting() {
    const double k = 2.0 * kRate;
    auto pole = [k](double hz) {
        const double w = 2.0 * std::numbers::pi * hz;
        return std::array<double, 2>{k + w, w - k};
    };
    const auto p1 = pole(20.598997), p2 = pole(107.65265), p3 = pole(737.86223),
               p4 = pole(12194.217);
    auto section = [](std::array<double, 3> num, std::array<double, 2> d1,
                      std::array<double, 2> d2) {
        const auto den = product(d1[0], d1[1], d2[0], d2[1]);
        Biquad q;
        for (int i = 0; i < 3; ++i) {
            q.b[i] = num[i] / den[0];
            q.a[i] = den[i] / den[0];
        }
        return q;
    };
    // s^4 gives (1 - z^-1)^4; the six poles' (1 + z^-1) denominators leave (1 + z^-1)^2.
    return {section(product(1, -1, 1, -1), p1, p1), section(product(1, -1, 1, -1), p2, p3),
            section(product(1, 1, 1, 1), p4, p4)};
}

double aWeightedLevelDb(const std::vector<double>& x) {
    auto filter = aWeighting();
    double sum = 0.0;
    for (double v : x) {
        double y = v;
        for (Biquad& q : filter) {
            y = q(y);
        }
        sum += y * y;
    }
    return 10.0 * std::log10(sum / static_cast<double>(x.size()));
}

double windowDb(const std::vector<double>& l, const std::vector<double>& r, std::size_t end,
                double loudest) {
    double sum = 0.0;
    for (std::size_t i = end - kWindow; i < end; ++i) {
        sum += l[i] * l[i] + r[i] * r[i];
    }
    return 20.0 * std::log10(std::sqrt(sum / (2.0 * kWindow)) / loudest);
}

TEST(SampleBank, FilesLastTheirPlannedKeyTimeAndMatchTheirNeighboursInTheSumTheGraphHears) {
    stk::Stk::showWarnings(false);
    platform::Bundle::main().setResourceDirectory(ONDIX_BUNDLE_DIR);
    const std::map<int, PlannedNote> plan = readPlan();
    ASSERT_EQ(plan.size(), 84u) << "the plan " << ONDIX_SAMPLEBANK_PLAN;
    std::size_t totalFrames = 0;
    std::map<int, double> levels;
    for (int note = 12; note <= 95; ++note) {
        SCOPED_TRACE(note);
        const PlannedNote& planned = plan.at(note);
        const std::string path =
            platform::Bundle::main().pathForResource(std::to_string(note), "aif");
        ASSERT_FALSE(path.empty()) << "the bank is missing from " << ONDIX_BUNDLE_DIR;
        stk::FileWvIn reader(1000000, 1024);
        reader.openFile(path, false, true); // as the loader opens it: peak 1.0
        ASSERT_EQ(reader.channelsOut(), 2u);
        ASSERT_EQ(reader.getFileRate(), kRate);
        const std::size_t frames = reader.getSize();
        totalFrames += frames;
        std::vector<double> l(frames), r(frames);
        for (std::size_t i = 0; i < frames; ++i) {
            l[i] = reader.tick(0);
            r[i] = reader.lastOut(1);
        }

        // The key time, then the release.
        EXPECT_EQ(frames, planned.frames);
        const auto key = static_cast<std::size_t>(std::lround(planned.keySeconds * kRate));
        EXPECT_GE(frames, key + static_cast<std::size_t>(kRelease * kRate));
        if (note < kFirstPlayed) {
            continue; // never played: may stay short
        }
        double loudest = 0.0;
        for (std::size_t end = kWindow; end <= key; end += kWindow) {
            loudest = std::max(loudest, std::pow(10.0, windowDb(l, r, end, 1.0) / 20.0));
        }
        if (planned.why.find("longest note") != std::string::npos) {
            EXPECT_EQ(planned.keySeconds, kLongestNote);
        } else {
            ASSERT_NE(planned.why.find("decays to -60 dB"), std::string::npos) << planned.why;
            EXPECT_LT(planned.keySeconds, kLongestNote);
            // Decayed for good: nothing after the key time comes back above -60 dB.
            for (std::size_t end = key + kWindow; end <= frames; end += kWindow) {
                EXPECT_LE(windowDb(l, r, end, loudest), -59.9) << end;
            }
        }
        // Not faded while the key is held: the last 50 ms of the key time still sound at the
        // note's natural level (at -60 dB or above; a fade would take it far below).
        EXPECT_GE(windowDb(l, r, key, loudest), -61.0);

        double lr = 0.0, ll = 0.0, rr = 0.0;
        for (std::size_t i = 0; i < frames; ++i) {
            lr += l[i] * r[i];
            ll += l[i] * l[i];
            rr += r[i] * r[i];
        }
        EXPECT_GE(lr / std::sqrt(ll * rr), 0.5);

        std::vector<double> sum(static_cast<std::size_t>(kRate));
        for (std::size_t i = 0; i < sum.size(); ++i) {
            sum[i] = l[i] + r[i];
        }
        levels[note] = aWeightedLevelDb(sum);
    }
    double lowest = 1e9, highest = -1e9;
    for (int note = kFirstPlayed; note <= 95; ++note) {
        lowest = std::min(lowest, levels[note]);
        highest = std::max(highest, levels[note]);
        if (note > kFirstPlayed) {
            EXPECT_LE(std::fabs(levels[note] - levels[note - 1]), 2.0)
                << note - 1 << " -> " << note << ": " << levels[note - 1] << " -> " << levels[note]
                << " dB";
        }
    }
    EXPECT_LE(highest - lowest, 7.0);
    // As 16-bit frames in memory (4 bytes a stereo frame): within the 300 MB the bank may take.
    EXPECT_LE(totalFrames * 4, 300u * 1024 * 1024);
}

} // namespace
