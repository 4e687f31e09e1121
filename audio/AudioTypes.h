#pragma once
// The values callers pass to the audio layer: output types, speaker modes, sample formats,
// resamplers, sound modes and channel indices, each with the number callers use for it.

// The version the layer reports: the interface level it offers, 0xMMMMmmpp.
constexpr unsigned int audioLayerVersion = 0x00044008;

enum class AudioOutput : int {
    AutoDetect = 0, // the first output device that opens
    NoSound = 2,    // no device: sounds load and channels play, silently
};

enum class AudioSpeakerMode : int {
    Raw = 0,
    Mono = 1,
    Stereo = 2,
    Quad = 3,
    Surround = 4,
    FivePointOne = 5,
    SevenPointOne = 6,
};

enum class AudioSampleFormat : int {
    None = 0,
    Pcm8 = 1,
    Pcm16 = 2,
    Pcm24 = 3,
    Pcm32 = 4,
    PcmFloat = 5,
};

enum class AudioResampler : int {
    NoInterpolation = 0,
    Linear = 1,
    Cubic = 2,
    Spline = 3,
};

// Bit of the driver caps: the driver's hardware acceleration is switched off, so its output
// is emulated and wants larger mixing buffers.
constexpr unsigned int audioCapsHardwareEmulated = 0x2;

// Sound mode bits. Without a loop bit a sound plays once; it is always decoded whole at load.
constexpr unsigned int audioModeLoopOff = 0x1;

// Init flags: none beyond the normal start.
constexpr unsigned int audioInitNormal = 0x0;

// playSound channel indices.
constexpr int audioChannelFree = -1;  // a new channel
constexpr int audioChannelReuse = -2; // the channel passed in, or a new one when there is none

// Bounds of the settings the layer accepts.
constexpr int audioMinSampleRate = 8000;
constexpr int audioMaxSampleRate = 192000;
constexpr int audioMaxSpeakers = 8;
constexpr int audioMaxChannels = 4096;
// Longest sound createSound decodes unless told otherwise: the decoded samples stay in memory.
constexpr double audioDefaultMaxSoundSeconds = 20.0 * 60.0;
