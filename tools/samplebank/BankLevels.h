#pragma once

#include <cstddef>
#include <vector>

namespace samplebank {

// RMS of both channels in consecutive windows of `window` frames.
std::vector<double> windowLevels(const std::vector<float>& left, const std::vector<float>& right,
                                 std::size_t window);

// Where the note has fallen for good below `db` relative to its loudest window: the end of
// the last window that is still louder.
std::size_t decayFrame(const std::vector<float>& left, const std::vector<float>& right,
                       std::size_t window, double db);

// The A-weighted RMS level (dB) of a signal, from its spectrum: |X(f)|² weighted by the
// IEC 61672 A-curve (0 dB at 1 kHz), by Parseval's theorem.
double aWeightedRmsDb(const std::vector<double>& signal, double sampleRate);

// A stereo note seen through its mid (L+R)/2 and side (L-R)/2: what narrowing its width to
// w (L' = M + wS, R' = M - wS) does to the channels' correlation and to the level of L'+R'
// after the loader scales the louder channel's peak to 1.0. The sum itself does not change.
class WidthModel {
public:
    WidthModel(const std::vector<float>& left, const std::vector<float>& right,
               std::size_t levelFrames, double sampleRate);

    // Pearson correlation of L' and R' over the whole note.
    double correlation(double width) const;
    // The A-weighted level of L'+R' over the level frames, after peak normalisation.
    double levelDb(double width) const;
    // The widest width up to `limit` (steps of 0.01) whose correlation is at least
    // `minCorrelation`.
    double widestWith(double minCorrelation, double limit = 1.0) const;

private:
    double peak(double width) const;

    std::vector<float> absMid_;
    std::vector<float> absSide_;
    double mm_ = 0.0;
    double ss_ = 0.0;
    double ms_ = 0.0;
    double sumLevelDb_ = 0.0;
};

// Applies width w to a note in place.
void narrow(std::vector<float>& left, std::vector<float>& right, double width);

} // namespace samplebank
