/*
 * Measures rendered stereo notes: windowed RMS levels, the point where a note has died away, an
 * A-weighted level from an FFT power spectrum, and a mid/side model of stereo width. decayFrame
 * builds on windowLevels, and aWeightedRmsDb zero-pads the signal, runs fft and weights each bin
 * by aWeight. WidthModel reads the samples once in its constructor, so correlation, peak and
 * levelDb can answer for any width cheaply. narrow then applies a chosen width in place. left and
 * right must have the same length.
 */
#include "tools/samplebank/BankLevels.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace samplebank {

namespace {

// In-place radix-2 FFT; the size is a power of two.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Bit-reversal reordering: j is i's bit-reversed index, advanced by clearing its leading ones
    // and setting the next zero. For n = 8, i = 1, 2, 3 give j = 4, 2, 6. Swapping only when i < j
    // exchanges each pair once.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        // The negative angle makes this the forward transform.
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0, 0.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// The A-curve's gain (not in dB) at f Hz, 1.0 at 1 kHz.
double aWeight(double f) {
    const double f2 = f * f;
    const double ra = 12194.0 * 12194.0 * f2 * f2 /
                      ((f2 + 20.6 * 20.6) * std::sqrt((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9)) *
                       (f2 + 12194.0 * 12194.0));
    // The raw curve is about 2 dB below unity at 1 kHz, and this factor lifts it to 1.0.
    return ra * std::pow(10.0, 2.0 / 20.0);
}

} // namespace

std::vector<double> windowLevels(const std::vector<float>& left, const std::vector<float>& right,
                                 std::size_t window) {
    std::vector<double> levels;
    // Only whole windows count, so a trailing partial window is dropped.
    for (std::size_t start = 0; start + window <= left.size(); start += window) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + window; ++i) {
            sum += double{left[i]} * left[i] + double{right[i]} * right[i];
        }
        levels.push_back(std::sqrt(sum / static_cast<double>(2 * window)));
    }
    return levels;
}

std::size_t decayFrame(const std::vector<float>& left, const std::vector<float>& right,
                       std::size_t window, double db) {
    const std::vector<double> levels = windowLevels(left, right, window);
    const double loudest = levels.empty() ? 0.0 : *std::max_element(levels.begin(), levels.end());
    // With db = -60, levels 0.5, 0.2, 0.0004, 0.0006, 0.0001 give a threshold of 0.0005. The last
    // window above it is index 3, so the result is 4 * window, even though window 2 dipped below.
    // A silent note, or one shorter than a window, gives 0.
    const double threshold = loudest * std::pow(10.0, db / 20.0);
    std::size_t end = 0;
    for (std::size_t w = 0; w < levels.size(); ++w) {
        if (levels[w] > threshold) {
            end = (w + 1) * window;
        }
    }
    return end;
}

double aWeightedRmsDb(const std::vector<double>& signal, double sampleRate) {
    // The smallest power of two not below the length: 44100 samples pad to 65536.
    std::size_t n = 1;
    while (n < signal.size()) {
        n <<= 1;
    }
    std::vector<std::complex<double>> spectrum(n);
    std::copy(signal.begin(), signal.end(), spectrum.begin());
    fft(spectrum);
    double power = 0.0;
    // Each bin below n/2 also stands for its mirror n-k, hence the factor 2. DC and the Nyquist
    // bin are skipped.
    for (std::size_t k = 1; k < n / 2; ++k) {
        const double a = aWeight(static_cast<double>(k) * sampleRate / static_cast<double>(n));
        power += 2.0 * std::norm(spectrum[k]) * a * a;
    }
    // By Parseval, energy is the sum of |X|² divided by n. Dividing also by the unpadded length
    // gives the mean square.
    power /= static_cast<double>(n) * static_cast<double>(signal.size());
    return 10.0 * std::log10(std::max(power, 1e-30));
}

WidthModel::WidthModel(const std::vector<float>& left, const std::vector<float>& right,
                       std::size_t levelFrames, double sampleRate) {
    const std::size_t frames = left.size();
    absMid_.resize(frames);
    absSide_.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double m = 0.5 * (double{left[i]} + right[i]);
        const double s = 0.5 * (double{left[i]} - right[i]);
        absMid_[i] = static_cast<float>(std::fabs(m));
        absSide_[i] = static_cast<float>(std::fabs(s));
        mm_ += m * m;
        ss_ += s * s;
        ms_ += m * s;
    }
    // L'+R' equals 2M for every width, so its level is computed once.
    std::vector<double> sum(std::min(levelFrames, frames));
    for (std::size_t i = 0; i < sum.size(); ++i) {
        sum[i] = double{left[i]} + right[i];
    }
    sumLevelDb_ = aWeightedRmsDb(sum, sampleRate);
}

double WidthModel::correlation(double width) const {
    const double w2 = width * width;
    // These expand the sums of L'R', L'² and R'² for L' = M + wS and R' = M - wS.
    const double lr = mm_ - w2 * ss_;
    const double ll = mm_ + 2.0 * width * ms_ + w2 * ss_;
    const double rr = mm_ - 2.0 * width * ms_ + w2 * ss_;
    return ll > 0.0 && rr > 0.0 ? lr / std::sqrt(ll * rr) : 1.0;
}

double WidthModel::peak(double width) const {
    double p = 0.0;
    for (std::size_t i = 0; i < absMid_.size(); ++i) {
        // For w ≥ 0, max(|M+wS|, |M-wS|) = |M| + w|S|.
        p = std::max(p, double{absMid_[i]} + width * absSide_[i]);
    }
    return p;
}

double WidthModel::levelDb(double width) const {
    return sumLevelDb_ - 20.0 * std::log10(std::max(peak(width), 1e-30));
}

double WidthModel::widestWith(double minCorrelation, double limit) const {
    // Tries limit, limit - 0.01, and so on down to 0.01, so the first pass is the widest.
    for (auto step = static_cast<int>(std::lround(limit * 100.0)); step > 0; --step) {
        if (correlation(step / 100.0) >= minCorrelation) {
            return step / 100.0;
        }
    }
    return 0.0;
}

void narrow(std::vector<float>& left, std::vector<float>& right, double width) {
    for (std::size_t i = 0; i < left.size(); ++i) {
        const double m = 0.5 * (double{left[i]} + right[i]);
        const double s = 0.5 * (double{left[i]} - right[i]);
        // Width 1 returns the original samples, and width 0 makes both channels the mid.
        left[i] = static_cast<float>(m + width * s);
        right[i] = static_cast<float>(m - width * s);
    }
}

} // namespace samplebank
