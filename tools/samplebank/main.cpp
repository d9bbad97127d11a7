// Renders the app's sample bank, one AIFF file per MIDI note, with FluidSynth from a General
// MIDI SoundFont. Runs at build time; the output is the same bytes on every run.
//
//   ondix_samplebank --soundfont FILE --out DIR [--plan FILE]
//   ondix_samplebank --analyse DIR      the level table of a bank already built
//
// Each note's file holds the key down as long as the patch can hold it (or until the note has
// died away), then the voice's release. Its stereo width is narrowed where left and right
// would cancel in the render graph's sum, and further where that brings its level in line
// with its neighbours'. The plan (one line a note: key time and why, file length, width,
// level) goes to standard output and to the plan file, which the bank's test reads.

#include "tools/samplebank/AiffWriter.h"
#include "tools/samplebank/BankLevels.h"
#include "tools/samplebank/SampleBankPlan.h"

#include <fluidsynth.h>
#include <stk/FileWvIn.h>
#include <stk/Stk.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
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
    std::fprintf(stderr, "usage: ondix_samplebank --soundfont FILE --out DIR [--plan FILE]\n"
                         "       ondix_samplebank --analyse DIR\n");
    return 2;
}

std::size_t frames(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * kSampleRate));
}

bool played(int note) {
    return note >= kFirstPlayedNote;
}

// One note of the bank, from its render to its file.
struct Note {
    int note = 0;
    int key = 0; // the key that sounds it: its own, or a neighbour's SoundFont zone retuned
    double expectedLevelDb = 0.0;
    double keySeconds = 0.0;
    std::string why;
    std::vector<float> left;
    std::vector<float> right;
    double widest = 1.0; // where the correlation reaches its floor
    double width = 1.0;
    double correlation = 1.0;
    double levelDb = 0.0;
};

// The level the graph hears: L+R over the first second, A-weighted, after the loader scales
// the louder channel's peak to 1.0.
double heardLevelDb(const std::vector<float>& left, const std::vector<float>& right) {
    double peak = 0.0;
    for (std::size_t i = 0; i < left.size(); ++i) {
        peak = std::max({peak, std::fabs(double{left[i]}), std::fabs(double{right[i]})});
    }
    std::vector<double> sum(std::min(left.size(), frames(kLevelSeconds)));
    for (std::size_t i = 0; i < sum.size(); ++i) {
        sum[i] = double{left[i]} + right[i];
    }
    return aWeightedRmsDb(sum, kSampleRate) - 20.0 * std::log10(std::max(peak, 1e-30));
}

double correlationOf(const std::vector<float>& left, const std::vector<float>& right) {
    double lr = 0.0, ll = 0.0, rr = 0.0;
    for (std::size_t i = 0; i < left.size(); ++i) {
        lr += double{left[i]} * right[i];
        ll += double{left[i]} * left[i];
        rr += double{right[i]} * right[i];
    }
    return ll > 0.0 && rr > 0.0 ? lr / std::sqrt(ll * rr) : 1.0;
}

// Renders the note with its key held for its whole file, from the SoundFont zone of `key`:
// a neighbour's key is retuned to the note's pitch.
void render(fluid_synth_t* synth, int font, int key, Note& out) {
    // A clean synthesizer for every note, so each file depends on its note alone.
    fluid_synth_system_reset(synth);
    fluid_synth_program_select(synth, 0, font, 0, kProgram);
    if (key != out.note) {
        double cents[128];
        for (int k = 0; k < 128; ++k) {
            cents[k] = 100.0 * k;
        }
        cents[key] = 100.0 * out.note;
        fluid_synth_activate_key_tuning(synth, 0, 0, "zone", cents, 0);
        fluid_synth_activate_tuning(synth, 0, 0, 0, 0);
    } else {
        fluid_synth_deactivate_tuning(synth, 0, 0);
    }
    out.key = key;
    const double seconds =
        (played(out.note) ? kLongestNoteSeconds : kUnplayedKeySeconds) + kReleaseSeconds;
    const auto n = static_cast<int>(frames(seconds));
    out.left.assign(static_cast<std::size_t>(n), 0.0f);
    out.right.assign(static_cast<std::size_t>(n), 0.0f);
    fluid_synth_noteon(synth, 0, key, kVelocity);
    fluid_synth_write_float(synth, n, out.left.data(), 0, 1, out.right.data(), 0, 1);
    fluid_synth_noteoff(synth, 0, key);
}

// Key time: the patch's longest note, or the note's decay to -60 dB if that comes first;
// then the file is cut after the release and its release faded out.
void shapeLength(Note& n) {
    if (!played(n.note)) {
        n.keySeconds = kUnplayedKeySeconds;
        n.why = "never played by the patch";
    } else {
        const std::size_t decay =
            decayFrame(n.left, n.right, frames(kLevelWindowSeconds), kDecayLevelDb);
        const double decaySeconds = static_cast<double>(decay) / kSampleRate;
        if (decaySeconds < kLongestNoteSeconds) {
            n.keySeconds = decaySeconds;
            n.why = "decays to -60 dB";
        } else {
            n.keySeconds = kLongestNoteSeconds;
            n.why = "longest note of the patch";
        }
    }
    const std::size_t key = frames(n.keySeconds);
    const std::size_t fade = frames(kReleaseSeconds);
    n.left.resize(key + fade);
    n.right.resize(key + fade);
    for (std::size_t k = 0; k < fade; ++k) {
        const double g = 0.5 * (1.0 + std::cos(std::numbers::pi * static_cast<double>(k + 1) /
                                               static_cast<double>(fade)));
        n.left[key + k] = static_cast<float>(n.left[key + k] * g);
        n.right[key + k] = static_cast<float>(n.right[key + k] * g);
    }
}

// Chooses each played note's width: its own (narrowed to its correlation floor where needed),
// narrowed further (which lowers its peak against its sum, so the loader raises it) where it is
// quieter than a neighbour by more than the target step or than the loudest note by more than
// the target spread. Narrowing walks the quiet notes up until nothing moves. A note louder
// than a neighbour could follow even fully narrowed is first widened down towards it.
void chooseWidths(std::vector<Note>& notes) {
    struct Range {
        WidthModel model;
        double lo;
        double hi;
    };
    std::vector<Range> ranges;
    std::vector<double> target;
    for (Note& n : notes) {
        WidthModel model(n.left, n.right, frames(kLevelSeconds), kSampleRate);
        n.widest = played(n.note) ? model.widestWith(kMinCorrelation) : model.widestWith(0.0);
        const double lo = model.levelDb(n.widest);
        const double hi = model.levelDb(0.0);
        ranges.push_back({std::move(model), lo, hi});
        target.push_back(lo);
    }
    const std::size_t first = kFirstPlayedNote - kFirstNote;
    for (std::size_t i = first; i < notes.size(); ++i) {
        double reach = 1e9; // the loudest level both neighbours can come up to, plus a step
        if (i > first) {
            reach = std::min(reach, ranges[i - 1].hi + kTargetStepDb);
        }
        if (i + 1 < notes.size()) {
            reach = std::min(reach, ranges[i + 1].hi + kTargetStepDb);
        }
        if (target[i] > reach) {
            const double wider = ranges[i].model.widestWith(kMinCorrelation, kMaxWidth);
            double w = notes[i].widest;
            while (w < wider && ranges[i].model.levelDb(w) > reach) {
                w = std::min(wider, w + 0.01);
            }
            notes[i].widest = w;
            target[i] = ranges[i].model.levelDb(w);
        }
    }
    for (int round = 0; round < 1000; ++round) {
        bool moved = false;
        const double loudest = *std::max_element(target.begin() + first, target.end());
        for (std::size_t i = first; i < notes.size(); ++i) {
            double want = std::max(target[i], loudest - kTargetSpreadDb);
            if (i > first) {
                want = std::max(want, target[i - 1] - kTargetStepDb);
            }
            if (i + 1 < notes.size()) {
                want = std::max(want, target[i + 1] - kTargetStepDb);
            }
            want = std::min(want, ranges[i].hi);
            if (want > target[i] + 1e-6) {
                target[i] = want;
                moved = true;
            }
        }
        if (!moved) {
            break;
        }
    }
    for (std::size_t i = 0; i < notes.size(); ++i) {
        double w = notes[i].widest;
        while (w > 0.0 && ranges[i].model.levelDb(w) < target[i] - 0.01) {
            w = std::max(0.0, w - 0.01);
        }
        notes[i].width = w;
        notes[i].expectedLevelDb = ranges[i].model.levelDb(w);
    }
}

// The played note pair (the quieter note first) whose step is larger than the target even
// after narrowing, or {-1, -1}.
std::pair<int, int> worstStep(const std::vector<Note>& notes) {
    std::pair<int, int> worst{-1, -1};
    double worstGap = kTargetStepDb + 0.05;
    for (std::size_t i = kFirstPlayedNote - kFirstNote + 1; i < notes.size(); ++i) {
        const double step = notes[i].expectedLevelDb - notes[i - 1].expectedLevelDb;
        if (std::fabs(step) > worstGap) {
            worstGap = std::fabs(step);
            const int a = static_cast<int>(i - 1);
            const int b = static_cast<int>(i);
            worst = step > 0 ? std::pair{a, b} : std::pair{b, a};
        }
    }
    return worst;
}

// Renders `n` from the neighbouring key whose level (narrowest, or at its widest allowed
// width) comes closest to `target`; true when that is another key than now.
bool rezone(fluid_synth_t* synth, int font, Note& n, double target, bool narrowest) {
    auto levelOf = [narrowest](const Note& c) {
        const WidthModel model(c.left, c.right, frames(kLevelSeconds), kSampleRate);
        return model.levelDb(narrowest ? 0.0 : model.widestWith(kMinCorrelation));
    };
    Note best = n;
    double bestLevel = levelOf(n);
    for (int key = n.note - 3; key <= n.note + 3; ++key) {
        if (key == n.key || key < kFirstPlayedNote || key > 108) {
            continue;
        }
        Note candidate;
        candidate.note = n.note;
        render(synth, font, key, candidate);
        shapeLength(candidate);
        const double level = levelOf(candidate);
        if (std::fabs(level - target) < std::fabs(bestLevel - target) - 0.25) {
            best = std::move(candidate);
            bestLevel = level;
        }
    }
    if (best.key == n.key) {
        return false;
    }
    n = std::move(best);
    return true;
}

// Where width alone cannot close a step (a SoundFont zone border), the quieter note is
// rendered from a neighbouring key's zone instead, retuned to its pitch, or failing that the
// louder one is.
void chooseZonesAndWidths(fluid_synth_t* synth, int font, std::vector<Note>& notes) {
    chooseWidths(notes);
    for (int round = 0; round < 12; ++round) {
        const auto [quiet, loud] = worstStep(notes);
        if (quiet < 0) {
            return;
        }
        Note& q = notes[static_cast<std::size_t>(quiet)];
        Note& l = notes[static_cast<std::size_t>(loud)];
        const double quietLevel = q.expectedLevelDb;
        const double loudLevel = l.expectedLevelDb;
        if (!rezone(synth, font, q, loudLevel - 0.5, true) &&
            !rezone(synth, font, l, quietLevel + 0.5, false)) {
            return;
        }
        chooseWidths(notes);
    }
}

// Scales a note to the bank's peak and quantises it.
std::vector<std::int16_t> quantise(Note& n) {
    double peak = 0.0;
    for (std::size_t i = 0; i < n.left.size(); ++i) {
        peak = std::max({peak, std::fabs(double{n.left[i]}), std::fabs(double{n.right[i]})});
    }
    const double scale = peak > 0.0 ? kPeak / peak : 0.0;
    std::vector<std::int16_t> out(n.left.size() * kChannels);
    auto q = [scale](float v) {
        const long x = std::lround(v * scale * 32767.0);
        return static_cast<std::int16_t>(std::clamp(x, -32768L, 32767L));
    };
    for (std::size_t i = 0; i < n.left.size(); ++i) {
        out[2 * i] = q(n.left[i]);
        out[2 * i + 1] = q(n.right[i]);
        n.left[i] = static_cast<float>(out[2 * i] / 32768.0);
        n.right[i] = static_cast<float>(out[2 * i + 1] / 32768.0);
    }
    return out;
}

void measure(Note& n) {
    n.correlation = correlationOf(n.left, n.right);
    n.levelDb = heardLevelDb(n.left, n.right);
}

// The table: one line a note, then one an octave of played notes (mean length, mean level,
// largest neighbour step), then the spread. Returns whether the played notes meet the limits.
bool printTable(const std::vector<Note>& notes, std::FILE* out) {
    std::fprintf(out,
                 "note  zone  key_s  why                        file_s  width  corr   level_dB  "
                 "step_dB\n");
    double largestStep = 0.0;
    double lo = 1e9, hi = -1e9;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const Note& n = notes[i];
        const bool step = played(n.note) && i > 0 && played(notes[i - 1].note);
        const double d = step ? n.levelDb - notes[i - 1].levelDb : 0.0;
        std::fprintf(out, "%4d  %4d  %5.2f  %-25s  %6.2f  %5.2f  %5.2f  %8.2f  ", n.note,
                     n.key == 0 ? n.note : n.key, n.keySeconds, n.why.c_str(),
                     static_cast<double>(n.left.size()) / kSampleRate, n.width, n.correlation,
                     n.levelDb);
        std::fprintf(out, step ? "%+7.2f\n" : "      -\n", d);
        if (played(n.note)) {
            largestStep = std::max(largestStep, std::fabs(d));
            lo = std::min(lo, n.levelDb);
            hi = std::max(hi, n.levelDb);
        }
    }
    std::fprintf(out, "\noctave  mean_file_s  mean_level_dB  largest_step_dB  lowest_corr\n");
    for (int base = kFirstNote; base <= kLastNote; base += 12) {
        double length = 0.0, level = 0.0, steps = 0.0, corr = 1.0;
        int count = 0;
        for (std::size_t i = 0; i < notes.size(); ++i) {
            const Note& n = notes[i];
            if (n.note < base || n.note >= base + 12) {
                continue;
            }
            length += static_cast<double>(n.left.size()) / kSampleRate;
            level += n.levelDb;
            corr = std::min(corr, n.correlation);
            if (played(n.note) && i > 0 && played(notes[i - 1].note)) {
                steps = std::max(steps, std::fabs(n.levelDb - notes[i - 1].levelDb));
            }
            ++count;
        }
        std::fprintf(out, "%2d-%2d   %11.2f  %13.2f  %15.2f  %11.2f\n", base, base + 11,
                     length / count, level / count, steps, corr);
    }
    std::fprintf(out,
                 "\nnotes %d-%d: largest neighbour step %.2f dB (limit %.1f), spread %.2f dB "
                 "(limit %.1f)\n",
                 kFirstPlayedNote, kLastNote, largestStep, kMaxStepDb, hi - lo, kMaxSpreadDb);
    return largestStep <= kMaxStepDb && hi - lo <= kMaxSpreadDb;
}

bool writePlan(const std::string& path, const std::vector<Note>& notes) {
    std::ofstream plan(path);
    plan << "# note zone key_seconds file_frames width level_dB why\n";
    for (const Note& n : notes) {
        plan << n.note << ' ' << n.key << ' ' << n.keySeconds << ' ' << n.left.size() << ' '
             << n.width << ' ' << n.levelDb << ' ' << n.why << '\n';
    }
    return static_cast<bool>(plan);
}

// The table of a bank already built (the files as the loader reads them).
int analyse(const std::string& dir) {
    stk::Stk::showWarnings(false);
    std::vector<Note> notes;
    for (int note = kFirstNote; note <= kLastNote; ++note) {
        Note n;
        n.note = note;
        n.why = "as built";
        try {
            stk::FileWvIn in(dir + "/" + std::to_string(note) + ".aif");
            const std::size_t count = in.getSize();
            n.left.resize(count);
            n.right.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                n.left[i] = static_cast<float>(in.tick(0));
                n.right[i] = static_cast<float>(in.lastOut(1));
            }
        } catch (stk::StkError& e) {
            std::fprintf(stderr, "ondix_samplebank: %s\n", e.getMessage().c_str());
            return 1;
        }
        measure(n);
        notes.push_back(std::move(n));
    }
    printTable(notes, stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string soundFont;
    std::string outDir;
    std::string planPath;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--soundfont") == 0) {
            soundFont = argv[i + 1];
        } else if (std::strcmp(argv[i], "--out") == 0) {
            outDir = argv[i + 1];
        } else if (std::strcmp(argv[i], "--plan") == 0) {
            planPath = argv[i + 1];
        } else if (std::strcmp(argv[i], "--analyse") == 0 && argc == 3) {
            return analyse(argv[i + 1]);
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
    if (fluid_synth_program_select(synth.get(), 0, font, 0, kProgram) != FLUID_OK) {
        std::fprintf(stderr, "ondix_samplebank: the SoundFont has no GM program %d\n", kProgram);
        return 1;
    }

    std::vector<Note> notes;
    for (int note = kFirstNote; note <= kLastNote; ++note) {
        Note n;
        n.note = note;
        render(synth.get(), font, note, n);
        shapeLength(n);
        if (decayFrame(n.left, n.right, frames(kLevelWindowSeconds), kDecayLevelDb) == 0) {
            std::fprintf(stderr, "ondix_samplebank: note %d is silent\n", note);
            return 1;
        }
        notes.push_back(std::move(n));
    }
    chooseZonesAndWidths(synth.get(), font, notes);

    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    for (Note& n : notes) {
        narrow(n.left, n.right, n.width);
        const std::vector<std::int16_t> pcm = quantise(n);
        measure(n);
        const std::string path = outDir + "/" + std::to_string(n.note) + ".aif";
        if (!writeAiff16(path, pcm, kChannels, kSampleRate)) {
            std::fprintf(stderr, "ondix_samplebank: cannot write %s: %s\n", path.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }
    const bool met = printTable(notes, stdout);
    if (!planPath.empty() && !writePlan(planPath, notes)) {
        std::fprintf(stderr, "ondix_samplebank: cannot write the plan %s\n", planPath.c_str());
        return 1;
    }
    if (!met) {
        std::fprintf(stderr, "ondix_samplebank: the bank misses its level limits\n");
    }
    return 0;
}
