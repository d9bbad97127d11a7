#pragma once

#include <array>
#include <vector>

namespace audiotest {

// Jezar's Freeverb as STK ports it, written out from its published description, as the
// independent reference for the render graph's reverb: eight low-pass feedback combs in
// parallel and four allpasses in series per channel, the right channel's lines 23 frames
// longer; each comb's new value is what it adds to the sum. Parameters map as Freeverb's:
// room size 0.28 x + 0.7, damping 0.4 x, wet 3 x mix and dry 2 (1 - mix), then scaled so
// that wet + dry = 1, wet split by the width.
class FreeverbModel {
public:
    FreeverbModel(double roomSize, double damping, double effectMix, double width);

    // One stereo frame from the two inputs (the graph feeds the same signal to both).
    std::array<double, 2> tick(double inputL, double inputR);

private:
    struct Line {
        explicit Line(unsigned length) : buffer(length, 0.0) {}
        // Returns the value written `length` frames ago and stores `in`.
        double exchange(double in) {
            const double out = buffer[pos];
            buffer[pos] = in;
            pos = pos + 1 == buffer.size() ? 0 : pos + 1;
            return out;
        }
        double next() const { return buffer[pos]; }
        std::vector<double> buffer;
        std::size_t pos = 0;
    };
    struct Comb {
        explicit Comb(unsigned length) : line(length) {}
        Line line;
        double store = 0.0;
    };

    double channel(std::vector<Comb>& combs, std::vector<Line>& allpasses, double input);

    std::vector<Comb> combsL_, combsR_;
    std::vector<Line> allpassL_, allpassR_;
    double feedback_, damp_, wet1_, wet2_, dry_;
};

} // namespace audiotest
