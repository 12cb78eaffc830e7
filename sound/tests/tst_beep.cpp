// The beep is loaded once per run, so every row runs in a process of its
// own: the first call decides, whatever the resource folder holds later.

#include "childrun.h"
#include "platform/resources.h"
#include "platform/scopedoverride.h"
#include "sound/beep.h"
#include "sound/sound.h"
#include "testresources.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

enum class Folder {
    WithBeep,
    Empty,
    NoneGiven,
    Missing,
    AFile,
    Loop,
    Unreadable,
    BeepIsALoop,
    BeepUnreadable,
    BeepTooBig,
    BeepTooLong,
};

const QString beepName = QStringLiteral("beep-02.mp3");

// Makes the resource folder of `folder`'s kind inside `root` and returns the
// path to hand out as the resource folder, or nothing for "none at all".
std::optional<QString> makeFolder(Folder folder, const QString &root)
{
    const QString path = root + QStringLiteral("/Resources");
    const QString beep = path + u'/' + beepName;
    switch (folder) {
    case Folder::NoneGiven:
        return std::nullopt;
    case Folder::Missing:
        return path;
    case Folder::AFile:
        return writeFile(path, "not a folder") ? std::optional(path) : std::nullopt;
    case Folder::Loop:
        return QFile::link(path, path) ? std::optional(path) : std::nullopt;
    default:
        break;
    }
    if (!QDir(root).mkdir(QStringLiteral("Resources")))
        return std::nullopt;
    bool made = true;
    switch (folder) {
    case Folder::WithBeep:
    case Folder::Unreadable:
        made = QFile::copy(builtBeepPath(), beep);
        if (folder == Folder::Unreadable)
            made = made && QFile::setPermissions(path, QFileDevice::Permissions());
        break;
    case Folder::BeepIsALoop:
        made = QFile::link(beep, beep);
        break;
    case Folder::BeepUnreadable:
        made = QFile::copy(builtBeepPath(), beep) &&
               QFile::setPermissions(beep, QFileDevice::Permissions());
        break;
    case Folder::BeepTooBig:
        made = writeSparseFile(beep, 4LL << 30);
        break;
    case Folder::BeepTooLong:
        made = writeFile(beep, longBeepsMp3());
        break;
    default:
        break;
    }
    return made ? std::optional(path) : std::nullopt;
}

} // namespace

Q_DECLARE_METATYPE(Folder)

class BeepTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void firstCallDecides_data();
    void firstCallDecides();
};

void BeepTest::init()
{
    // Every message of ours must be one a row expects.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
}

void BeepTest::firstCallDecides_data()
{
    QTest::addColumn<Folder>("folder");
    // The one message the first call gives, or empty for none.
    QTest::addColumn<QString>("message");

    const QString folderIs =
        QStringLiteral("^cannot load the sound beep-02\\.mp3: the resource folder .*/Resources ");
    const QString fileIs =
        QStringLiteral("^cannot load the sound .*/Resources/beep-02\\.mp3: the file ");
    QTest::newRow("beep found") << Folder::WithBeep << QString();
    QTest::newRow("beep missing") << Folder::Empty << fileIs + QStringLiteral("does not exist$");
    QTest::newRow("no resource folder")
        << Folder::NoneGiven
        << QStringLiteral("^cannot load the sound beep-02\\.mp3: there is no resource folder$");
    QTest::newRow("folder missing")
        << Folder::Missing << folderIs + QStringLiteral("does not exist$");
    QTest::newRow("folder is a file")
        << Folder::AFile << folderIs + QStringLiteral("is not a folder$");
    QTest::newRow("folder is a loop")
        << Folder::Loop << folderIs + QStringLiteral("is a loop of symbolic links$");
    QTest::newRow("folder unreadable")
        << Folder::Unreadable << folderIs + QStringLiteral("cannot be read: permission denied$");
    QTest::newRow("beep is a loop")
        << Folder::BeepIsALoop << fileIs + QStringLiteral("is a loop of symbolic links$");
    QTest::newRow("beep unreadable")
        << Folder::BeepUnreadable << fileIs + QStringLiteral("cannot be read: permission denied$");
    QTest::newRow("beep of 4 GiB") << Folder::BeepTooBig << fileIs + QStringLiteral("is too big");
    QTest::newRow("beep of 13 s") << Folder::BeepTooLong
                                  << QStringLiteral(
                                         "^cannot load the sound .*: its audio is too long");
}

void BeepTest::firstCallDecides()
{
    QFETCH(Folder, folder);
    QFETCH(QString, message);

    if (!childrun::inChild()) {
        // Root reads any folder; the permission rows run without its pass.
        const bool aboutPermissions =
            folder == Folder::Unreadable || folder == Folder::BeepUnreadable;
        childrun::runCurrentRowInChild(aboutPermissions ? childrun::User::Unprivileged
                                                        : childrun::User::Same);
        return;
    }

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const std::optional<QString> path = makeFolder(folder, root.path());
    QVERIFY(path || folder == Folder::NoneGiven);
    auto resources = std::make_unique<platform::ScopedOverride<platform::ResourceFolderFunction>>(
        platform::resourceFolderOverride(), [path]() -> std::optional<std::filesystem::path> {
            if (!path)
                return std::nullopt;
            return nativePath(*path);
        });

    // Start-up and everything before the first call leave the file alone.
    QVERIFY(!sound::beepLoaded());
    if (!message.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(message));
    sound::Sound *const first = sound::beep02();
    QVERIFY(sound::beepLoaded());
    QCOMPARE(first != nullptr, message.isEmpty());
    if (first)
        QCOMPARE(first->sampleRate(), 44100);

    // Whatever turns up or goes away afterwards, the first answer stays, the
    // file is not looked at again and nothing more is said.
    QTemporaryDir good;
    QVERIFY(good.isValid());
    QVERIFY(QFile::copy(builtBeepPath(), good.filePath(beepName)));
    resources.reset();
    const platform::ScopedOverride goodFolder(
        platform::resourceFolderOverride(),
        [path = nativePath(good.path())] { return std::optional(path); });
    QCOMPARE(sound::beep02(), first);
    QVERIFY(QFile::remove(good.filePath(beepName)));
    QCOMPARE(sound::beep02(), first);

    // Lets the temporary folder go, whatever its permissions.
    if (path)
        QFile::setPermissions(*path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ExeOwner);
}

QTEST_GUILESS_MAIN(BeepTest)
#include "tst_beep.moc"
