// Renders the app's sample bank, one AIFF file per MIDI note, with FluidSynth from a General
// MIDI SoundFont. Runs at build time; the output is the same bytes on every run.
//
//   ondix_samplebank --soundfont FILE --out DIR

#include "tools/samplebank/AiffWriter.h"
#include "tools/samplebank/SampleBankPlan.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace samplebank;

struct SettingsDeleter {
    void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};
struct SynthDeleter {
    void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
};

int usage() {
    std::fprintf(stderr, "usage: ondix_samplebank --soundfont FILE --out DIR\n");
    return 2;
}

// Where the note has fallen for good below the cut level: the end of the last window that is
// still louder (RMS of both channels, relative to the loudest window).
std::size_t cutFrame(const std::vector<float>& left, const std::vector<float>& right) {
    const auto window = static_cast<std::size_t>(std::lround(kLevelWindowSeconds * kSampleRate));
    std::vector<double> levels;
    for (std::size_t start = 0; start + window <= left.size(); start += window) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + window; ++i) {
            sum += double{left[i]} * left[i] + double{right[i]} * right[i];
        }
        levels.push_back(std::sqrt(sum / static_cast<double>(2 * window)));
    }
    const double loudest = levels.empty() ? 0.0 : *std::max_element(levels.begin(), levels.end());
    const double threshold = loudest * std::pow(10.0, kCutLevelDb / 20.0);
    std::size_t end = 0;
    for (std::size_t w = 0; w < levels.size(); ++w) {
        if (levels[w] > threshold) {
            end = (w + 1) * window;
        }
    }
    return end;
}

// Cuts the note where it has decayed below the cut level, fades it out from there, scales it
// to the bank's peak and quantises it. False when the note is silent or decays too late.
bool shapeNote(std::vector<float>& left, std::vector<float>& right,
               std::vector<std::int16_t>& out) {
    const auto fade = static_cast<std::size_t>(std::lround(kFadeSeconds * kSampleRate));
    const std::size_t cut = cutFrame(left, right);
    if (cut == 0 || cut + fade > left.size()) {
        return false;
    }
    const std::size_t frames = cut + fade;
    left.resize(frames);
    right.resize(frames);
    for (std::size_t k = 0; k < fade; ++k) {
        const std::size_t i = cut + k;
        const double g = 0.5 * (1.0 + std::cos(std::numbers::pi * static_cast<double>(k + 1) /
                                               static_cast<double>(fade)));
        left[i] = static_cast<float>(left[i] * g);
        right[i] = static_cast<float>(right[i] * g);
    }
    double peak = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        peak = std::max({peak, std::fabs(double{left[i]}), std::fabs(double{right[i]})});
    }
    if (peak <= 0.0) {
        return false;
    }
    const double scale = kPeak / peak;
    out.resize(frames * kChannels);
    auto quantise = [scale](float v) {
        const long q = std::lround(v * scale * 32767.0);
        return static_cast<std::int16_t>(std::clamp(q, -32768L, 32767L));
    };
    for (std::size_t i = 0; i < frames; ++i) {
        out[2 * i] = quantise(left[i]);
        out[2 * i + 1] = quantise(right[i]);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string soundFont;
    std::string outDir;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--soundfont") == 0) {
            soundFont = argv[i + 1];
        } else if (std::strcmp(argv[i], "--out") == 0) {
            outDir = argv[i + 1];
        } else {
            return usage();
        }
    }
    if (soundFont.empty() || outDir.empty() || argc % 2 == 0) {
        return usage();
    }

    // FluidSynth's warnings and notes are noise in a build log; its errors still show.
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);

    std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
    fluid_settings_setnum(settings.get(), "synth.sample-rate", kSampleRate);
    fluid_settings_setint(settings.get(), "synth.reverb.active", 0);
    fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
    fluid_settings_setint(settings.get(), "synth.cpu-cores", 1);
    fluid_settings_setint(settings.get(), "synth.dynamic-sample-loading", 1);
    std::unique_ptr<fluid_synth_t, SynthDeleter> synth(new_fluid_synth(settings.get()));
    if (!synth) {
        std::fprintf(stderr, "ondix_samplebank: cannot create the synthesizer\n");
        return 1;
    }
    const int font = fluid_synth_sfload(synth.get(), soundFont.c_str(), 1);
    if (font == FLUID_FAILED) {
        std::fprintf(stderr, "ondix_samplebank: cannot load the SoundFont %s\n", soundFont.c_str());
        return 1;
    }

    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);

    std::vector<float> left;
    std::vector<float> right;
    std::vector<std::int16_t> pcm;
    for (int note = kFirstNote; note <= kLastNote; ++note) {
        // A clean synthesizer for every note, so each file depends on its note alone.
        fluid_synth_system_reset(synth.get());
        if (fluid_synth_program_select(synth.get(), 0, font, 0, kProgram) != FLUID_OK) {
            std::fprintf(stderr, "ondix_samplebank: the SoundFont has no GM program %d\n",
                         kProgram);
            return 1;
        }
        const auto held = static_cast<int>(std::lround(heldSeconds(note) * kSampleRate));
        const auto tail = static_cast<int>(std::lround(kReleaseRenderSeconds * kSampleRate));
        left.assign(static_cast<std::size_t>(held + tail), 0.0f);
        right.assign(static_cast<std::size_t>(held + tail), 0.0f);
        fluid_synth_noteon(synth.get(), 0, note, kVelocity);
        fluid_synth_write_float(synth.get(), held, left.data(), 0, 1, right.data(), 0, 1);
        fluid_synth_noteoff(synth.get(), 0, note);
        fluid_synth_write_float(synth.get(), tail, left.data() + held, 0, 1, right.data() + held, 0,
                                1);
        if (!shapeNote(left, right, pcm)) {
            std::fprintf(stderr, "ondix_samplebank: note %d is silent or does not decay\n", note);
            return 1;
        }
        const std::string path = outDir + "/" + std::to_string(note) + ".aif";
        if (!writeAiff16(path, pcm, kChannels, kSampleRate)) {
            std::fprintf(stderr, "ondix_samplebank: cannot write %s: %s\n", path.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }
    return 0;
}
