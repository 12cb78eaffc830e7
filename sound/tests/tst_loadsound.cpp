/*
 * Tests loadSound() against the built beep and against paths it must refuse, each made in a fresh
 * temporary folder. Each refused case is a row of refusesWhatIsNoSound_data. Its Setup value
 * decides how the path is made, and its reason must appear in the single warning loadSound gives.
 * The accepted cases load the sound twice, once plainly and once as a linked, repeated or cut
 * copy, and expect one PCM buffer to equal or start with the other.
 */
#include "platform/logging.h"
#include "sound/sound.h"
#include "testresources.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>

namespace {

// How refusesWhatIsNoSound prepares the path: Missing leaves it absent, DanglingLink and Loop make
// symbolic links, Folder makes a directory, File writes the row's contents and Sparse makes a 4
// GiB file.
enum class Setup { Missing, DanglingLink, Loop, Folder, File, Sparse };

// The one message loadSound() gives for `path`, with `reason` in it.
QRegularExpression messageAbout(const QString &path, const QString &reason)
{
    // The pattern is anchored at the start, and both parts are escaped so that characters in a
    // temporary path match literally; the .* lets any wording stand between the colon and the
    // reason.
    return QRegularExpression(
        QStringLiteral("^cannot load the sound %1: .*%2")
            .arg(QRegularExpression::escape(path), QRegularExpression::escape(reason)));
}

QByteArray randomBytes(qsizetype count)
{
    QRandomGenerator generator(2024); // fixed, so a failure can be repeated
    QByteArray bytes(count, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// A valid 16-bit mono WAV of an 880 Hz tone: real audio, but not MP3.
QByteArray waveFile()
{
    constexpr quint32 rate = 44100;
    QByteArray samples;
    // rate / 4 samples, 11025 at 44100 Hz, make a quarter second of tone.
    for (int i = 0; i < int(rate / 4); ++i) {
        const auto value = qint16(16000 * std::sin(2 * M_PI * 880 * i / rate));
        const auto little = qToLittleEndian(value);
        samples.append(reinterpret_cast<const char *>(&little), 2);
    }
    auto word = [](quint32 v) {
        const quint32 little = qToLittleEndian(v);
        return QByteArray(reinterpret_cast<const char *>(&little), 4);
    };
    auto half = [](quint16 v) {
        const quint16 little = qToLittleEndian(v);
        return QByteArray(reinterpret_cast<const char *>(&little), 2);
    };
    // This is the standard 44-byte header. The RIFF size counts the 36 header bytes after it plus
    // the data. The 16-byte fmt chunk gives PCM format 1, one channel, the rate, a byte rate of
    // rate*2, 2-byte blocks and 16 bits.
    return "RIFF" + word(36 + quint32(samples.size())) + "WAVEfmt " + word(16) + half(1) + half(1) +
           word(rate) + word(rate * 2) + half(2) + half(16) + "data" +
           word(quint32(samples.size())) + samples;
}

// Samples of a mono 16-bit sound as fractions of full scale.
QList<double> samplesOf(const sound::Sound &sound)
{
    QList<double> samples;
    const QByteArray &pcm = sound.pcm();
    // The loop stops at i + 1 < size, so a trailing odd byte is dropped rather than read past the
    // end.
    for (qsizetype i = 0; i + 1 < pcm.size(); i += 2)
        samples.append(qFromLittleEndian<qint16>(pcm.constData() + i) / 32768.0);
    return samples;
}

} // namespace

Q_DECLARE_METATYPE(Setup)

class LoadSoundTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void decodesOurBeep();
    void refusesWhatIsNoSound_data();
    void refusesWhatIsNoSound();
    void keepsASoundWithinTheBounds();
    void followsALink();
    void keepsWhatATruncatedFileHolds();
};

void LoadSoundTest::init()
{
    // Every message of ours must be one a test expects.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
}

void LoadSoundTest::decodesOurBeep()
{
    const auto beep =
        sound::loadSound(nativePath(builtResourceFolder()), QStringLiteral("beep-02.mp3"));
    QVERIFY(beep);
    QCOMPARE(beep->sampleRate(), 44100);
    QCOMPARE(beep->channelCount(), 1);
    QVERIFY2(beep->durationUSecs() >= 240'000 && beep->durationUSecs() <= 270'000,
             qPrintable(QString::number(beep->durationUSecs())));
    // Each mono 16-bit sample takes two bytes, so 250,000 µs at 44100 Hz is 11,025 samples, or
    // 22,050 bytes; multiplying before dividing keeps the truncation to one step.
    QCOMPARE(beep->pcm().size(), beep->durationUSecs() * 44100 / 1'000'000 * 2);

    // It is the tone that was encoded, not merely some audio: half of full
    // scale, and 880 upward zero crossings a second.
    const QList<double> samples = samplesOf(*beep);
    double peak = 0;
    int rising = 0;
    for (qsizetype i = 0; i < samples.size(); ++i) {
        peak = std::max(peak, std::abs(samples[i]));
        // An upward crossing is a negative sample followed by one at or above zero, and each one
        // counts one period of the tone.
        if (i > 0 && samples[i - 1] < 0 && samples[i] >= 0)
            ++rising;
    }
    QVERIFY2(peak > 0.4 && peak < 0.55, qPrintable(QString::number(peak)));
    // This is crossings per second: 220 crossings in 0.25 s give 880 Hz.
    const double frequency = rising / (double(beep->durationUSecs()) / 1e6);
    QVERIFY2(std::abs(frequency - 880) < 20, qPrintable(QString::number(frequency)));
}

void LoadSoundTest::refusesWhatIsNoSound_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("reason");

    const QString noAudio = QStringLiteral("MP3 audio");
    QTest::newRow("missing") << Setup::Missing << QByteArray() << QStringLiteral("does not exist");
    QTest::newRow("link to nothing") << Setup::DanglingLink << QByteArray()
                                     << QStringLiteral("link to something that does not exist");
    QTest::newRow("loop of links")
        << Setup::Loop << QByteArray() << QStringLiteral("loop of symbolic links");
    QTest::newRow("folder") << Setup::Folder << QByteArray() << QStringLiteral("not a file");
    QTest::newRow("empty") << Setup::File << QByteArray() << QStringLiteral("empty");
    QTest::newRow("text") << Setup::File
                          << QByteArray("Kein Ton, nur Text.\nZweite Zeile.\n").repeated(40)
                          << noAudio;
    QTest::newRow("random bytes") << Setup::File << randomBytes(64 * 1024) << noAudio;
    QTest::newRow("zeros") << Setup::File << QByteArray(4096, '\0') << noAudio;
    // Well-formed audio in another format must be refused with the same reason as noise.
    QTest::newRow("WAV renamed") << Setup::File << waveFile() << noAudio;
    // Refused before being read, let alone decoded.
    QTest::newRow("4 GiB") << Setup::Sparse << QByteArray() << QStringLiteral("too big");
    // This file is one byte past sound::maximumFileBytes and all zeros; expecting "too big" rather
    // than the MP3 reason means size is judged before content.
    QTest::newRow("just over 2 MiB") << Setup::File << QByteArray(sound::maximumFileBytes + 1, '\0')
                                     << QStringLiteral("too big");
    QTest::newRow("over 10 s of audio")
        << Setup::File << longBeepsMp3() << QStringLiteral("too long");
}

void LoadSoundTest::refusesWhatIsNoSound()
{
    QFETCH(Setup, setup);
    QFETCH(QByteArray, contents);
    QFETCH(QString, reason);

    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Every case uses the real beep's name, so only the kind or content of the path differs from
    // the good load.
    const QString path = folder.filePath(QStringLiteral("beep-02.mp3"));
    switch (setup) {
    case Setup::Missing:
        break;
    case Setup::DanglingLink:
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("gone.mp3")), path));
        break;
    case Setup::Loop:
        // A link named path pointing to path itself, so resolving it never ends.
        QVERIFY(QFile::link(path, path));
        break;
    case Setup::Sparse:
        QVERIFY(writeSparseFile(path, 4LL << 30));
        break;
    case Setup::Folder:
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("beep-02.mp3")));
        break;
    case Setup::File:
        QVERIFY(writeFile(path, contents));
        break;
    }

    // Registering this before the call makes the test fail if the warning does not come, and
    // init() makes it fail on any other warning.
    QTest::ignoreMessage(QtWarningMsg, messageAbout(path, reason));
    std::unique_ptr<sound::Sound> sound;
    // A refusal must come back as a null pointer and a warning; an exception escaping the call is
    // turned into a test failure.
    try {
        sound = sound::loadSound(nativePath(folder.path()), QStringLiteral("beep-02.mp3"));
    } catch (...) {
        QFAIL("an exception left loadSound");
    }
    QVERIFY(!sound);
}

void LoadSoundTest::keepsASoundWithinTheBounds()
{
    const QByteArray beep = readAll(builtBeepPath());
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Some 8 s of audio, within the bound on length.
    QVERIFY(writeFile(folder.filePath(QStringLiteral("long.mp3")), beep.repeated(28)));
    const auto single =
        sound::loadSound(nativePath(builtResourceFolder()), QStringLiteral("beep-02.mp3"));
    const auto repeated = sound::loadSound(nativePath(folder.path()), QStringLiteral("long.mp3"));
    QVERIFY(single);
    QVERIFY(repeated);
    QVERIFY2(repeated->durationUSecs() > 6'000'000 &&
                 repeated->durationUSecs() <= sound::maximumDurationUSecs,
             qPrintable(QString::number(repeated->durationUSecs())));
    // The first copy must decode exactly as the lone file does.
    QVERIFY(repeated->pcm().startsWith(single->pcm()));
}

void LoadSoundTest::followsALink()
{
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QFile::link(builtBeepPath(), folder.filePath(QStringLiteral("linked.mp3"))));

    const auto direct =
        sound::loadSound(nativePath(builtResourceFolder()), QStringLiteral("beep-02.mp3"));
    const auto linked = sound::loadSound(nativePath(folder.path()), QStringLiteral("linked.mp3"));
    QVERIFY(direct);
    QVERIFY(linked);
    QCOMPARE(linked->pcm(), direct->pcm());
}

void LoadSoundTest::keepsWhatATruncatedFileHolds()
{
    const QByteArray whole = readAll(builtBeepPath());
    QVERIFY(whole.size() > 1000);
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(writeFile(folder.filePath(QStringLiteral("cut.mp3")), whole.left(whole.size() / 2)));

    const auto cut = sound::loadSound(nativePath(folder.path()), QStringLiteral("cut.mp3"));
    const auto full =
        sound::loadSound(nativePath(builtResourceFolder()), QStringLiteral("beep-02.mp3"));
    QVERIFY(cut);
    QVERIFY(full);
    // Above 50 ms shows that some of the cut file was decoded rather than refused; below the full
    // length shows that the cut took effect.
    QVERIFY2(cut->durationUSecs() > 50'000 && cut->durationUSecs() < full->durationUSecs(),
             qPrintable(QString::number(cut->durationUSecs())));
    // Decoding up to the cut must give the same samples as the start of the full file.
    QVERIFY(full->pcm().startsWith(cut->pcm()));
}

QTEST_GUILESS_MAIN(LoadSoundTest)
#include "tst_loadsound.moc"
