#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace sound::detail {

// Signed 16-bit samples, interleaved when there are two channels.
struct DecodedAudio
{
    QByteArray pcm;
    int sampleRate = 0;
    int channelCount = 0;
};

// Either the audio, or in `failure` why there is none.
struct DecodeResult
{
    std::optional<DecodedAudio> audio;
    QString failure;
};

// Decodes a whole MP3 held in memory. Data that is not MPEG audio is refused;
// a stream that breaks off or turns to garbage keeps what came before the break,
// provided that is more than a few milliseconds. Audio longer than
// `maximumUSecs` is refused as soon as that shows: from the stream's own
// length where its headers tell it, else once that much has been decoded.
DecodeResult decodeMp3(const QByteArray &data, qint64 maximumUSecs);

} // namespace sound::detail
