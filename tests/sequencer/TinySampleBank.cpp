/*
 * Creates a unique temporary folder with mkdtemp and writes one 2048-frame stereo 440 Hz tone,
 * right channel inverted, as 16-bit AIFF under each note number 12 to 95; returns an empty string
 * if the folder cannot be made.
 */
#include "TinySampleBank.h"

#include <stk/FileWrite.h>
#include <stk/Stk.h>

#include <cmath>
#include <cstdlib>
#include <string>

std::string writeTinySampleBank() {
    char pattern[] = "/tmp/ondix-tiny-bank-XXXXXX";
    const char* dir = ::mkdtemp(pattern);
    if (dir == nullptr) {
        return {};
    }
    stk::StkFrames frames(2048, 2);
    for (unsigned i = 0; i < frames.frames(); ++i) {
        double s = 0.5 * std::sin(2.0 * 3.141592653589793 * 440.0 * i / 44100.0);
        frames(i, 0) = s;
        frames(i, 1) = -s;
    }
    for (int note = 12; note <= 95; ++note) {
        stk::FileWrite file(std::string(dir) + "/" + std::to_string(note), 2,
                            stk::FileWrite::FILE_AIF, stk::Stk::STK_SINT16);
        file.write(frames);
        file.close();
    }
    return dir;
}
