#include "sequencer/MidiNoteMessage.h"

#include <algorithm>

MidiNoteMessage makeMidiNoteMessage(int note, float amplitude) {
    float scaled = amplitude * 127.0f;
    // Data bytes hold seven bits; what the sequencer produces lies inside already.
    int velocity = scaled > 0.0f ? static_cast<int>(std::min(scaled, 127.0f)) : 0;
    auto noteByte = static_cast<unsigned char>(note & 0x7F);
    MidiNoteMessage message;
    if (velocity != 0) {
        message.bytes = {0x90, noteByte, static_cast<unsigned char>(velocity)};
    } else {
        message.bytes = {0x80, noteByte, 0x00};
    }
    return message;
}
