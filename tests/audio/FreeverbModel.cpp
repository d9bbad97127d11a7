/*
 * Computes the reference reverb one frame at a time. The constructor builds each side's combs and
 * allpasses from fixed lengths, the right side's 23 frames longer, and turns the four parameters
 * into gains. tick mixes both inputs into one scaled signal and runs it through each side's chain.
 * It then cross-mixes the two results and adds the dry input.
 */
#include "tests/audio/FreeverbModel.h"

namespace audiotest {

namespace {

constexpr unsigned kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr unsigned kAllpasses[] = {556, 441, 341, 225};
constexpr unsigned kStereoSpread = 23;
constexpr double kFixedGain = 0.015;
constexpr double kAllpassFeedback = 0.5;

} // namespace

FreeverbModel::FreeverbModel(double roomSize, double damping, double effectMix, double width)
    : feedback_(0.28 * roomSize + 0.7), damp_(0.4 * damping) {
    for (unsigned length : kCombs) {
        combsL_.emplace_back(length);
        combsR_.emplace_back(length + kStereoSpread);
    }
    for (unsigned length : kAllpasses) {
        allpassL_.emplace_back(length);
        allpassR_.emplace_back(length + kStereoSpread);
    }
    double wet = 3.0 * effectMix;
    dry_ = 2.0 * (1.0 - effectMix);
    wet /= wet + dry_;
    dry_ /= wet + dry_;
    // Width 1 gives wet1_ = wet and wet2_ = 0, with no cross-feed. Width 0 splits wet evenly
    // between the two.
    wet1_ = wet * (width / 2.0 + 0.5);
    wet2_ = wet * (1.0 - width) / 2.0;
}

double FreeverbModel::channel(std::vector<Comb>& combs, std::vector<Line>& allpasses,
                              double input) {
    double sum = 0.0;
    for (Comb& c : combs) {
        // A one-pole low-pass on the comb's delayed output; with damp_ at 0 it passes that output
        // unfiltered.
        c.store = (1.0 - damp_) * c.line.next() + damp_ * c.store;
        const double y = input + feedback_ * c.store;
        c.line.exchange(y);
        sum += y;
    }
    for (Line& a : allpasses) {
        const double delayed = a.next();
        const double v = sum + kAllpassFeedback * delayed;
        a.exchange(v);
        // The allpass output is 1.5 times the delayed value minus the value just written back.
        sum = -v + (1.0 + kAllpassFeedback) * delayed;
    }
    return sum;
}

std::array<double, 2> FreeverbModel::tick(double inputL, double inputR) {
    const double input = (inputL + inputR) * kFixedGain;
    const double outL = channel(combsL_, allpassL_, input);
    const double outR = channel(combsR_, allpassR_, input);
    return {outL * wet1_ + outR * wet2_ + inputL * dry_,
            outR * wet1_ + outL * wet2_ + inputR * dry_};
}

} // namespace audiotest
