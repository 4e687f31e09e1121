#pragma once
// A sine tone encoded to MP3 with LAME, in memory: the fixture for the decoder and the player.
// The encoder's delay and padding are recorded in the file's info frame, so a gapless decoder
// gives back exactly seconds * rate frames.
#include <lame/lame.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

inline std::string encodeToneMp3(double seconds, int rate, int channels, double frequency, double amplitude = 0.5)
{
    const int frames = int(std::lround(seconds * rate));
    // The same tone on both sides when stereo.
    std::vector<int16_t> tone(static_cast<size_t>(frames));
    const double pi = std::acos(-1.0);
    for (int i = 0; i < frames; ++i)
        tone[size_t(i)] = int16_t(std::lround(amplitude * 32767.0 * std::sin(2.0 * pi * frequency * i / rate)));

    lame_global_flags* flags = lame_init();
    lame_set_in_samplerate(flags, rate);
    lame_set_out_samplerate(flags, rate);
    lame_set_num_channels(flags, channels);
    lame_set_mode(flags, channels == 1 ? MONO : STEREO);
    lame_set_brate(flags, 128);
    lame_set_quality(flags, 5);
    lame_init_params(flags);

    std::vector<unsigned char> mp3(size_t(1.25 * frames + 7200) * 2);
    int size = lame_encode_buffer(flags, tone.data(), tone.data(), frames, mp3.data(), int(mp3.size()));
    const int tail = size < 0 ? -1 : lame_encode_flush(flags, mp3.data() + size, int(mp3.size()) - size);
    if (tail < 0) {
        lame_close(flags);
        return {};
    }
    size += tail;
    // The info frame was left blank at the start of the stream; it is known only now.
    lame_get_lametag_frame(flags, mp3.data(), mp3.size());
    lame_close(flags);
    return std::string(reinterpret_cast<const char*>(mp3.data()), size_t(size));
}
