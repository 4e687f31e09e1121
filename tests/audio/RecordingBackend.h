/*
 * Turns each device call into one line of text, the call's name first and then its values, so a
 * test can compare a whole session with a list of strings. A test sets the public fields before
 * handing the backend to a system and keeps the log pointer to read afterwards. Buffers and voices
 * are numbered from 0 in each backend, which lets expected lines name them.
 */
#pragma once
// An output device for tests: answers from its fields and logs every call made on it, with the
// values passed, in order. The log is shared so that it outlives the system that owns the backend.
#include "audio/AudioBackend.h"

#include <deque>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class RecordingBackend : public AudioBackend {
public:
    using Log = std::vector<std::string>;

    unsigned int versionNumber = audioLayerVersion;
    std::vector<std::string> drivers;
    AudioDriverCaps caps;
    // Results of the successive open calls; Ok once they run out.
    std::deque<AudioResult> openResults;
    // Returned by every createBuffer, and voiceResult by every createVoice, until the test changes
    // them.
    AudioResult bufferResult = AudioResult::Ok;
    AudioResult voiceResult = AudioResult::Ok;
    std::shared_ptr<Log> log = std::make_shared<Log>();
    // By voice: the last position set, which voicePosition answers.
    std::map<int, double> positions;

    unsigned int version() const override
    {
        log->push_back("version");
        return versionNumber;
    }
    int driverCount() override
    {
        log->push_back("driverCount");
        return int(drivers.size());
    }
    bool driverName(int driver, std::string& name) override
    {
        record("driverName", driver);
        // Checked after logging, so a query for a driver that doesn't exist still shows in the
        // log.
        if (driver < 0 || driver >= int(drivers.size()))
            return false;
        name = drivers[size_t(driver)];
        return true;
    }
    bool driverCaps(int driver, AudioDriverCaps& driverCaps) override
    {
        record("driverCaps", driver);
        // Filled in even for a driver out of range; only the return value tells the two apart.
        driverCaps = caps;
        return driver >= 0 && driver < int(drivers.size());
    }
    AudioResult open(const AudioOutputSettings& s) override
    {
        record("open speakerMode", int(s.speakerMode), "dspBuffer", s.dspBufferLength, "x", s.dspBufferCount,
               "rate", s.sampleRate, "format", int(s.format), "outputChannels", s.outputChannels, "inputChannels",
               s.maxInputChannels, "resampler", int(s.resampler), "channels", s.maxChannels, "flags", s.flags);
        if (openResults.empty())
            return AudioResult::Ok;
        // Each open uses up one entry: with a single failure queued, the first open fails and the
        // second returns Ok.
        const AudioResult result = openResults.front();
        openResults.pop_front();
        return result;
    }
    AudioResult createBuffer(const AudioPcm& pcm, int& buffer) override
    {
        record("createBuffer rate", pcm.sampleRate, "channels", pcm.channels, "frames", pcm.frames());
        // The number is used up even when bufferResult is a failure.
        buffer = buffers++;
        return bufferResult;
    }
    AudioResult createVoice(int& voice) override
    {
        log->push_back("createVoice");
        voice = voices++;
        return voiceResult;
    }
    void playVoice(int voice, int buffer, bool paused) override
    {
        record("playVoice", voice, "buffer", buffer, "paused", paused);
    }
    void setVoicePaused(int voice, bool paused) override { record("setVoicePaused", voice, paused); }
    void setVoicePosition(int voice, double seconds) override
    {
        record("setVoicePosition", voice, seconds);
        positions[voice] = seconds;
    }
    double voicePosition(int voice) override
    {
        record("voicePosition", voice);
        // A voice that was never positioned reads 0, and playVoice doesn't reset a position set
        // earlier.
        return positions[voice];
    }
    void setVoiceGain(int voice, float gain) override { record("setVoiceGain", voice, gain); }
    void update() override { log->push_back("update"); }

private:
    template <typename... Values>
    void record(const char* call, const Values&... values) const
    {
        // Default stream formatting applies: true prints as 1, 1.0f as 1, and fractions keep six
        // significant digits. Expected lines must be written that way.
        std::ostringstream line;
        line << call;
        ((line << " " << values), ...);
        log->push_back(line.str());
    }

    int buffers = 0;
    int voices = 0;
};
