/*
 * Plays a long wave file through an 88064-byte looping mixer buffer, one of the shared voices.
 * Play locates the data (PCM, GKW1 codes, or another format read through a converter), fills the
 * voice under its lock byte, takes a reference on a sample record for the id, refills once and
 * starts looping playback. Every timer tick then calls ServiceVoiceLocked, which measures how far
 * playback moved, locks a span ahead of the write cursor and has FillSpan fill it through
 * ReadStreamLocked, rewinding when the stream loops. When the data ends, the file is closed and
 * bytesLeft counts down the bytes still to play until the voice is marked played.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "core/GKError.h"
#include "core/GKFileSource.h"
#include "core/GKMemory.h"
#include "sound/GKSoundDeviceDirect.h"
#include "sound/GKSoundDeviceDirectState.h"
#include "sound/GKSoundWave.h"

namespace {

constexpr uint32_t kStreamFlags = platform::kAudioCtrlVolume | platform::kAudioCtrlPan;
// Largest format chunk read into memory.
constexpr uint32_t kMaxFormatChunk = 4096;

// Little-endian; b[3] is widened to uint32_t so the shift by 24 stays unsigned. Example: bytes 10
// 00 00 00 give 16.
uint32_t ReadU32(std::FILE* f, bool* ok) {
    uint8_t b[4];
    *ok = std::fread(b, 1, 4, f) == 4;
    return b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24;
}

// Where a stream's data lies and what it decodes to, found before the voice is taken.
struct StreamSource {
    std::string path;
    int64_t dataOffset = 0;   // file offset of the first data byte
    uint32_t dataSize = 0;    // PCM bytes the data gives
    uint32_t sourceSize = 0;  // bytes of the data chunk (converted formats)
    bool compressed = false;
    platform::AudioFormat format;
    std::unique_ptr<GKAdpcmConverter> converter;
};

// A wave of another format: reads its format chunk and walks the chunks after it to "data",
// each size checked against the file. Opens the converter and describes the PCM it gives.
bool OpenConverted(StreamSource& src, int64_t offset, int64_t size) {
    std::FILE* f = std::fopen(src.path.c_str(), "rb");
    if (!f) return false;
    // offset and size place the wave inside the file; 16 bytes in lies the format chunk's size.
    bool ok = std::fseek(f, long(offset + 16), SEEK_SET) == 0;
    const uint32_t formatSize = ReadU32(f, &ok);
    // The format chunk must hold at least 16 bytes and fit, with the 20 bytes before it, inside
    // the wave.
    ok = ok && formatSize >= 16 && formatSize <= kMaxFormatChunk && 20 + int64_t(formatSize) <= size;
    std::vector<uint8_t> format(ok ? formatSize : 0);
    ok = ok && std::fread(format.data(), 1, formatSize, f) == formatSize;
    // at is relative to the wave's start. Example: formatSize 20 puts the first chunk after it at
    // 40.
    int64_t at = 20 + int64_t(formatSize);
    while (ok) {
        // A chunk header needs 8 bytes inside the wave; running out before "data" fails the
        // stream.
        if (at + 8 > size) {
            ok = false;
            break;
        }
        char tag[4];
        ok = std::fseek(f, long(offset + at), SEEK_SET) == 0 && std::fread(tag, 1, 4, f) == 4;
        const uint32_t chunk = ReadU32(f, &ok);
        if (!ok) break;
        if (std::memcmp(tag, "data", 4) == 0) {
            src.dataOffset = offset + at + 8;
            // The data size is capped by what the wave still holds. Example: size 1000 and at 40
            // allow at most 952 bytes.
            src.sourceSize = uint32_t(std::min<int64_t>(chunk, size - at - 8));
            break;
        }
        at += 8 + int64_t(chunk);
    }
    std::fclose(f);
    if (!ok) return false;
    // The converter reports 16-bit PCM at the source's channels and rate; dataSize is the PCM that
    // sourceSize bytes convert to.
    src.converter = std::make_unique<GKAdpcmConverter>();
    if (!src.converter->Open(format.data(), formatSize)) return false;
    const GKImaAdpcmFormat& ima = src.converter->Format();
    src.format = {ima.channels, ima.samplesPerSecond, 16};
    src.dataSize = src.converter->PcmSize(src.sourceSize);
    return true;
}

// Finds the file of a stream and its data; false when it cannot be played.
bool FindStream(const char* name, StreamSource& src) {
    uint8_t* header = GKSound::ReadWave(name, true);
    if (!header) return false;
    GKWaveHeader h;
    const bool read = GKWaveReadHeader(header, kWaveHeaderSize, h);
    src.compressed = GKWaveKindOf(header, kWaveHeaderSize) == GKWaveKind::Compressed;
    GKFree(header);
    int64_t offset = 0, size = 0;
    // GKFindFile supplies the file path and the wave's offset and size within it.
    if (!read || !GKFindFile(name, src.path, offset, size) || size < kWaveHeaderSize) return false;
    // A GKW1 wave whose tag is not PCM is refused; every other non-PCM tag goes through
    // OpenConverted.
    if (h.formatTag != kWaveFormatPcm) return !src.compressed && OpenConverted(src, offset, size);
    if (!GKWavePlayable(h)) return false;
    src.format = {h.channels, h.samplesPerSecond, h.bitsPerSample};
    src.dataOffset = offset + kWaveHeaderSize;
    // Never more than the file holds: codes for GKW1, samples for PCM.
    const uint64_t after = uint64_t(size) - kWaveHeaderSize;
    // Each GKW1 code byte decodes to bitsPerSample / 4 PCM bytes. Example: 16-bit data in 1000
    // code bytes gives at most 4000 PCM bytes.
    const uint64_t available = src.compressed ? after * (h.bitsPerSample / 4) : after;
    src.dataSize = uint32_t(std::min<uint64_t>(h.dataSize, available));
    return true;
}

// The two locked pieces of a refill seen as one span.
struct Span {
    platform::AudioLock& lock;
    // The locked region wraps when it reaches the ring's end, so offset at is mapped onto first,
    // second or both. Example: firstBytes 1000, at 800, n 500 writes 200 bytes at first + 800 and
    // 300 at second.
    template <typename Fn>
    void ForEach(uint32_t at, uint32_t n, Fn fn) {
        if (at < lock.firstBytes) {
            const uint32_t k = std::min(n, lock.firstBytes - at);
            fn(lock.first + at, k);
            at += k;
            n -= k;
        }
        if (n) fn(lock.second + (at - lock.firstBytes), n);
    }
};

// Back to the loop position: the data size again, and a fresh decoder for GKW1. False when the
// data cannot be read again (the rest is silence).
bool Rewind(GKSoundVoice& v) {
    // loopPosition is the file offset of the data size field. That size is read again, capped at
    // dataSize, and added to bytesLeft, which is zero or less here. The GKW1 decoder restarts from
    // its initial state.
    bool ok = std::fseek(v.streamFile, long(v.loopPosition), SEEK_SET) == 0;
    const uint32_t size = std::min(ReadU32(v.streamFile, &ok), v.dataSize);
    if (!ok || size == 0) return false;
    if (v.compressed) GKAdpcmReset(v.adpcm, v.adpcm.bitsPerSample);
    v.bytesLeft += int32_t(size);
    return true;
}

// Fills the span from the stream, looping at its end when it loops, silence after its end.
void FillSpan(GKSoundVoice& v, Span span, uint32_t n) {
    // bytesLeft is positive inside the loop, so k is what the data still gives. Reading stops when
    // the data is used up and the stream has no loop position, is converted, or fails to rewind.
    // The rest of the span is then filled with the silence value.
    uint32_t at = 0;
    if (v.streamFile) {
        while (at < n) {
            if (v.bytesLeft <= 0 && (!v.loopPosition || v.converter || !Rewind(v))) break;
            const uint32_t k = std::min(n - at, uint32_t(v.bytesLeft));
            span.ForEach(at, k, [&](uint8_t* p, uint32_t len) {
                const uint32_t got = GKSoundDeviceDirect::ReadStreamLocked(v, p, len, v.compressed);
                // A short PCM read is silence; a short GKW1 read leaves the piece as it was.
                if (!v.compressed && got < len) std::memset(p + got, v.silence, len - got);
            });
            at += k;
            v.bytesLeft -= int32_t(k);
        }
    }
    if (at < n) span.ForEach(at, n - at, [&](uint8_t* p, uint32_t len) { std::memset(p, v.silence, len); });
}

}  // namespace

// Always n bytes for converted streams: pending decoded bytes go first, then fresh source, then a
// top-up of up to two blocks kept in the converter's pending store for the next call, and silence
// for any shortfall.
uint32_t GKSoundDeviceDirect::ReadStreamLocked(GKSoundVoice& v, uint8_t* destination, uint32_t n,
                                               bool compressed) {
    std::vector<uint8_t>& buffer = GKSoundDirect().readBuffer;
    if (v.converter) {
        GKAdpcmConverter& c = *v.converter;
        uint32_t done = c.TakePending(destination, n);
        if (done < n) {
            const uint32_t block = c.BlockAlign();
            uint32_t want =
                std::min({c.SourceFor(n - done), kSoundReadBufferSize / block * block, v.sourceLeft});
            if (want > buffer.size()) buffer.resize(want);
            const uint32_t got = uint32_t(std::fread(buffer.data(), 1, want, v.streamFile));
            v.sourceLeft -= got;
            done += c.Convert(buffer.data(), got, destination + done, n - done);
        }
        if (done < n && v.sourceLeft) {
            const uint32_t want = std::min(2 * c.BlockAlign(), v.sourceLeft);
            if (want > buffer.size()) buffer.resize(want);
            const uint32_t got = uint32_t(std::fread(buffer.data(), 1, want, v.streamFile));
            v.sourceLeft -= got;
            c.ConvertToPending(buffer.data(), got);
            done += c.TakePending(destination + done, n - done);
        }
        if (done < n) std::memset(destination + done, v.silence, n - done);
        return n;
    }
    if (compressed) {
        // n PCM bytes need n / (bitsPerSample / 4) code bytes. A short read returns 0 without
        // decoding.
        const uint32_t codes = n / (v.adpcm.bitsPerSample / 4);
        if (codes > buffer.size()) buffer.resize(codes);
        if (std::fread(buffer.data(), 1, codes, v.streamFile) < codes) return 0;
        v.adpcm.source = buffer.data();
        v.adpcm.destination = destination;
        v.adpcm.compressedBytes = codes;
        GKAdpcmDecode(v.adpcm, n);
        return n;
    }
    // Raw PCM may come back short at the end of the file.
    return uint32_t(std::fread(destination, 1, n, v.streamFile));
}

// For callers without GKSoundLock; the timer, which holds it, calls the Locked form directly.
int32_t GKSoundDeviceDirect::ServiceVoice(GKSoundVoice& v, int32_t reason) {
    std::lock_guard guard(GKSoundLock());
    return ServiceVoiceLocked(v, reason);
}

// The voice's lock byte is held for the whole refill.
int32_t GKSoundDeviceDirect::ServiceVoiceLocked(GKSoundVoice& v, int32_t reason) {
    GKSoundTakeVoice(v);
    // Mixer buffers are never lost, so only the timer's refill (reason 2) has work to do.
    if (!v.buffer || !v.InUse() || (!v.streamFile && reason != 2)) {
        GKSoundReleaseVoice(v);
        return 0;
    }
    const uint32_t ring = kSoundStreamRing;
    const uint32_t play = v.buffer->PlayPosition();
    uint32_t played = 0;
    // Before the first refill the span is half a second: 44100 Hz 16-bit stereo gives 88200, later
    // capped by the free room. After that it is 125% of the bytes played since the last tick.
    // Example: a play position that moved from 80000 to 4000 gives played 12064 and span 15080.
    uint32_t span = v.bytesPerSecond / 2;
    if (v.lastPlayCursor >= 0) {
        played = (play + ring - uint32_t(v.lastPlayCursor)) % ring;
        span = std::min(played * 125 / 100, ring);
    }
    // Room runs from the write cursor forward to the play position. When the two are equal, as on
    // the first refill at 0 and 0, the whole ring counts as free.
    int32_t room = int32_t(play) - int32_t(v.writeCursor);
    if (room <= 0) room += int32_t(ring);
    span = std::min(span, uint32_t(room));
    platform::AudioLock lock;
    // A span under 4096 bytes waits for a later tick. Its length is rounded down to a multiple of
    // 4, which is whole frames for 1-, 2- and 4-byte frames.
    if (span < kSoundStreamMinRefill || !v.buffer->Lock(v.writeCursor, span & ~3u, &lock)) {
        GKSoundReleaseVoice(v);
        return 0;
    }
    span &= ~3u;
    // Once the file is closed, bytesLeft counts bytes still to play, and each tick subtracts what
    // was played since the last one.
    const bool hadFile = v.streamFile != nullptr;
    FillSpan(v, Span{lock}, span);
    v.buffer->Unlock(lock);
    v.writeCursor = (v.writeCursor + span) % ring;
    if (!hadFile) {
        v.bytesLeft -= int32_t(played);
        if (v.bytesLeft <= 0) v.state = GKVoiceStreamPlayed;
    } else if (v.bytesLeft <= 0) {
        std::fclose(v.streamFile);
        v.streamFile = nullptr;
        v.converter.reset();
        // The data ran out in this fill, so bytesLeft becomes everything from the play position up
        // to the new write cursor, trailing silence included.
        int32_t unplayed = int32_t(v.writeCursor) - int32_t(play);
        if (unplayed <= 0) unplayed += int32_t(ring);
        v.bytesLeft = unplayed;
    }
    // The voice's own device, not a lookup in the device list: this may run on the timer thread.
    if (v.device) v.device->Notify(0);
    // The measure of played bytes for the next tick.
    v.lastPlayCursor = int32_t(play);
    GKSoundReleaseVoice(v);
    return 1;
}

// The stream device ignores the notification ServiceVoiceLocked sends after each refill.
void GKSoundDeviceDirectStream::Notify(int32_t) {}

GKSoundHandle GKSoundDeviceDirectStream::Play(uint32_t id, int32_t priority, uint32_t flags, int32_t pan,
                                              int32_t volume, int32_t frequency) {
    std::lock_guard guard(GKSoundLock());
    GKSoundDirectShared& s = GKSoundDirect();
    // Streams need the service timer to refill them.
    if (!s.timer) return 0;
    ReapVoicesLocked();
    // The handle bit is stripped. The device's own first id is not a playable stream.
    id &= ~kSoundHandleBit;
    if (id == first || suspended || !enabled || !s.output) return 0;
    const int32_t attenuation = VolumeToHundredths(volume);
    // Attenuation is in hundredths of a decibel; anything quieter than -5000 is not started.
    if (attenuation < kSoundStreamCutoff) return 0;
    if ((flags & GKSoundNotIfPlaying) && IdPlayingLocked(id)) return 0;
    const int32_t index = ChooseVoiceLocked(priority, flags);
    if (index < 0) return 0;
    GKSoundVoice& voice = s.voices[index];
    // The chosen voice may still hold another sound's buffer, which is stopped first.
    if (voice.buffer) StopLocked(kSoundHandleBit | uint32_t(index));

    // The stream takes a sample record, either the id's own or the first free one, so that
    // GKSoundVoiceIdLocked can map the voice back to the id. With all 500 records taken, Play
    // fails.
    int32_t record = -1;
    for (int32_t i = 0; i < kSoundSampleCount && record < 0; ++i)
        if (s.samples[i].id == id) record = i;
    for (int32_t i = 0; i < kSoundSampleCount && record < 0; ++i)
        if (s.samples[i].id == 0) record = i;
    if (record < 0) return 0;
    const char* name = GetName(id);
    StreamSource src;
    if (!name || !FindStream(name, src)) return 0;
    auto buffer = s.output->CreateBuffer(src.format, kSoundStreamRing, kStreamFlags);
    if (!buffer) return 0;
    buffer->SetVolume(attenuation);
    buffer->SetPan(GKSoundPanToHundredths(pan));
    buffer->SetFrequency(uint32_t(GKSoundLimitFrequency(frequency)));  // refused: no frequency control

    // A separate handle from the one FindStream used, positioned at the first data byte.
    std::FILE* file = std::fopen(src.path.c_str(), "rb");
    if (!file || std::fseek(file, long(src.dataOffset), SEEK_SET) != 0) {
        if (file) std::fclose(file);
        return 0;
    }
    // The fields are set under the lock byte so a tick never sees a half-built voice.
    GKSoundTakeVoice(voice);
    voice.buffer = std::move(buffer);
    voice.streamFile = file;
    // bytesLeft is signed, so the size is capped at INT32_MAX.
    voice.bytesLeft = int32_t(std::min<uint32_t>(src.dataSize, INT32_MAX));
    voice.writeCursor = 0;
    voice.lastPlayCursor = -1;
    voice.bytesPerSecond = src.format.BytesPerSecond();
    GKAdpcmReset(voice.adpcm, src.format.bitsPerSample);
    voice.compressed = src.compressed;
    voice.converter = std::move(src.converter);
    voice.sourceLeft = src.sourceSize;
    voice.dataSize = src.dataSize;
    voice.state = GKVoiceStreaming;
    voice.priority = priority;
    voice.silence = src.format.bitsPerSample <= 8 ? 0x80 : 0;
    // The data size field lies 4 bytes before the data, where Rewind reads it again.
    voice.loopPosition = (flags & GKSoundLoop) ? src.dataOffset - 4 : 0;
    voice.device = this;
    GKSoundSample& sample = s.samples[record];
    sample.id = id;
    // The reference count stops at 255.
    if (sample.references < 255) ++sample.references;
    voice.sample = int16_t(record);
    GKSoundReleaseVoice(voice);

    // The first refill fills the buffer before playback starts.
    ServiceVoiceLocked(voice, 2);
    // The handle is the handle bit plus the voice index.
    if (voice.buffer->Play(true)) return kSoundHandleBit | uint32_t(index);
    // On failure the voice is freed and the reference taken above is dropped.
    GKSoundFreeVoiceLocked(voice);
    FindSampleLocked(id, SampleMode::Release);
    return 0;
}
