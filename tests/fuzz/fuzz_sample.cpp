// Sample files as the sampler loads them: "<note>.aif" from the bundle through
// SamplerVoice::loadSample, then a note played on what loaded.

#include "audio/SamplerVoice.h"
#include "platform/foundation/Bundle.h"
#include "tests/fuzz/FuzzScratch.h"

#include <stk/Stk.h>

#include <cstddef>
#include <cstdint>

namespace {

constexpr int kNote = 60;
constexpr int kFrames = 256;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        stk::Stk::showWarnings(false);
        return true;
    }();
    (void)quiet;
    const FuzzScratch& scratch = FuzzScratch::shared();
    scratch.write(std::to_string(kNote) + ".aif", data, size);
    platform::Bundle::main().setResourceDirectory(scratch.dir());
    SamplerVoice voice;
    if (voice.loadSample(kNote)) {
        voice.applyNoteOn(0.001f, 1.0f);
        float left = 0.0f;
        float right = 0.0f;
        for (int i = 0; i < kFrames; ++i) {
            voice.tick(&left, &right);
        }
    }
    return 0;
}
