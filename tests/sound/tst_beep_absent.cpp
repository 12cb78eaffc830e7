// One run, one load: a beep missing on the first call stays missing, even
// when the file turns up later.

#include "platform/resources.h"
#include "platform/scopedoverride.h"
#include "sound/beep.h"
#include "stderrcapture.h"
#include "testresources.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class BeepAbsentTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void triesOnlyOnce();
};

void BeepAbsentTest::triesOnlyOnce()
{
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const platform::ScopedOverride resources(
        platform::resourceFolderOverride(),
        [path = QString(folder.path())] { return std::optional(path); });

    QVERIFY(!sound::beepLoaded());
    StderrCapture capture;
    QCOMPARE(sound::beep02(), nullptr);
    const QStringList firstLines = capture.finish();
    QVERIFY(sound::beepLoaded());
    QCOMPARE(firstLines.size(), 1);
    QVERIFY2(firstLines.first().contains(QStringLiteral("beep-02.mp3")),
             qPrintable(firstLines.first()));

    QVERIFY(QFile::copy(builtBeepPath(), folder.filePath(QStringLiteral("beep-02.mp3"))));
    StderrCapture again;
    QCOMPARE(sound::beep02(), nullptr);
    QCOMPARE(sound::beep02(), nullptr);
    QVERIFY(again.finish().isEmpty()); // not even tried, so nothing to complain about
}

QTEST_GUILESS_MAIN(BeepAbsentTest)
#include "tst_beep_absent.moc"
