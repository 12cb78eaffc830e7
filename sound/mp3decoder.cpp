#include "mp3decoder.h"

#include <array>
#include <memory>
#include <mpg123.h>

namespace sound::detail {

namespace {

// A lone frame header found by chance in other data would decode to a few
// milliseconds at most; a real sound is longer than this.
constexpr int minimumMilliseconds = 10;

struct HandleDeleter
{
    void operator()(mpg123_handle *handle) const { mpg123_delete(handle); }
};
using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

DecodeResult failed(const QString &reason)
{
    return {std::nullopt, reason};
}

QString decoderMessage(int code)
{
    return QString::fromUtf8(mpg123_plain_strerror(code));
}

bool configure(mpg123_handle *handle)
{
    // Quiet: the decoder would otherwise print its own complaints to stderr.
    // No resync: by default it searches on through garbage for something that
    // looks like a frame header, which lets random bytes pass for audio.
    if (mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_NO_RESYNC, 0.0) != MPG123_OK)
        return false;
    // Only 16-bit output at the stream's own rate: no resampling, and a format
    // every audio output takes.
    if (mpg123_format_none(handle) != MPG123_OK)
        return false;
    const long *rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) {
        if (mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16) !=
            MPG123_OK)
            return false;
    }
    return true;
}

QString tooLong(qint64 maximumUSecs)
{
    return QStringLiteral("its audio is too long for a beep (more than %1 s)")
        .arg(double(maximumUSecs) / 1e6);
}

} // namespace

DecodeResult decodeMp3(const QByteArray &data, qint64 maximumUSecs)
{
    int code = MPG123_OK;
    const Handle handle(mpg123_new(nullptr, &code));
    if (!handle)
        return failed(
            QStringLiteral("the MP3 decoder could not be set up (%1)").arg(decoderMessage(code)));
    if (!configure(handle.get()))
        return failed(QStringLiteral("the MP3 decoder could not be configured (%1)")
                          .arg(QString::fromUtf8(mpg123_strerror(handle.get()))));

    // The feed reader works on the bytes already read, so the file is opened
    // only once and nothing here touches the file system.
    code = mpg123_open_feed(handle.get());
    // Lets the decoder tell the length from the first frame and the size,
    // before decoding the rest.
    if (code == MPG123_OK)
        code = mpg123_set_filesize(handle.get(), off_t(data.size()));
    if (code == MPG123_OK)
        code = mpg123_feed(handle.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                           size_t(data.size()));
    if (code != MPG123_OK)
        return failed(QStringLiteral("the MP3 decoder refused it (%1)").arg(decoderMessage(code)));

    DecodedAudio audio;
    QString breakOff;
    qint64 maximumBytes = 0;
    std::array<unsigned char, 16384> chunk{};
    for (;;) {
        size_t produced = 0;
        code = mpg123_read(handle.get(), chunk.data(), chunk.size(), &produced);
        audio.pcm.append(reinterpret_cast<const char *>(chunk.data()), qsizetype(produced));
        if (maximumBytes > 0 && audio.pcm.size() > maximumBytes)
            return failed(tooLong(maximumUSecs));
        if (code == MPG123_OK)
            continue;
        if (code == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(handle.get(), &rate, &channels, &encoding);
            // A stream that changes its rate or channels midway cannot be one
            // buffer of one format; the first part is kept.
            if (audio.sampleRate != 0 &&
                (audio.sampleRate != int(rate) || audio.channelCount != channels))
                break;
            audio.sampleRate = int(rate);
            audio.channelCount = channels;
            maximumBytes = maximumUSecs * rate / 1'000'000 * channels * 2;
            // An estimate from the bit rate where no header gives the length;
            // a little over the bound passes here and is caught above.
            const off_t samples = mpg123_length(handle.get());
            if (samples > 0 && qint64(samples) * 1'000'000 / rate > maximumUSecs)
                return failed(tooLong(maximumUSecs));
            continue;
        }
        // All bytes are fed at once, so "need more" means the data has ended.
        if (code != MPG123_NEED_MORE && code != MPG123_DONE)
            breakOff = QString::fromUtf8(mpg123_strerror(handle.get()));
        break;
    }

    const qsizetype bytesPerSecond = qsizetype(audio.sampleRate) * audio.channelCount * 2;
    if (audio.sampleRate <= 0 || audio.channelCount <= 0 ||
        audio.pcm.size() * 1000 < bytesPerSecond * minimumMilliseconds) {
        if (!breakOff.isEmpty())
            return failed(QStringLiteral("it is not MP3 audio (%1)").arg(breakOff));
        return failed(QStringLiteral("it holds no MP3 audio"));
    }
    // A stream that broke off may end inside a sample; that part is dropped.
    const qsizetype frameBytes = qsizetype(audio.channelCount) * 2;
    audio.pcm.truncate(audio.pcm.size() - audio.pcm.size() % frameBytes);
    return {std::move(audio), QString()};
}

} // namespace sound::detail
