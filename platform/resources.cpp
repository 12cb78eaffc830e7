#include "resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

// The system's reason tells a loop of links or a folder out of reach from a
// missing item.
QString whyMissing(const fs::path &path, int error)
{
    switch (error) {
    case ENOENT: {
        struct stat link = {};
        return ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)
                   ? QStringLiteral("is a link to something that does not exist")
                   : QStringLiteral("does not exist");
    }
    case ELOOP:
        return QStringLiteral("is a loop of symbolic links");
    case EACCES:
    case EPERM:
        return QStringLiteral("cannot be reached: permission denied");
    case ENOTDIR:
        return QStringLiteral("does not exist: a part of its path is not a folder");
    default:
        return QStringLiteral("cannot be examined: %1")
            .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

// Qt's applicationDirPath() takes the executable's path through QString and
// is empty when a folder's name is not valid in the locale's encoding. The
// kernel's link to the executable (links followed, as Qt's) has the bytes as
// they are; where there is none, Qt's answer is the best there is.
fs::path executablesResourceFolder()
{
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (!error)
        return executable.parent_path().parent_path() / "Resources";
    return QFile::encodeName(QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                             QStringLiteral("/../Resources")))
        .toStdString();
}

} // namespace

ResourceFolderFunction &resourceFolderOverride()
{
    static ResourceFolderFunction override;
    return override;
}

std::optional<QString> whyNotReadable(const fs::path &path, ItemKind kind)
{
    struct stat item = {};
    if (::stat(path.c_str(), &item) != 0)
        return whyMissing(path, errno);
    if (kind == ItemKind::Folder) {
        if (!S_ISDIR(item.st_mode))
            return QStringLiteral("is not a folder");
        if (::access(path.c_str(), R_OK | X_OK) != 0)
            return QStringLiteral("cannot be read: permission denied");
        return std::nullopt;
    }
    if (!S_ISREG(item.st_mode))
        return QStringLiteral("is not a file");
    if (::access(path.c_str(), R_OK) != 0)
        return QStringLiteral("cannot be read: permission denied");
    return std::nullopt;
}

bool openForReading(QFile &file, const fs::path &path, QString *whyNot)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor == -1) {
        *whyNot = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        *whyNot = file.errorString();
        return false;
    }
    return true;
}

QString displayPath(const fs::path &path)
{
    // A file name is bytes; Qt reads them as UTF-8, as the desktop does.
    const QByteArrayView bytes(path.c_str());
    QString shown;
    for (qsizetype at = 0; at < bytes.size();) {
        qsizetype length = 1;
        while (length <= 4 && at + length <= bytes.size() &&
               !bytes.sliced(at, length).isValidUtf8())
            ++length;
        if (length <= 4 && at + length <= bytes.size()) {
            shown += QString::fromUtf8(bytes.sliced(at, length));
            at += length;
        } else {
            shown += QStringLiteral("\\x") +
                     QString::number(uchar(bytes[at]), 16).rightJustified(2, u'0').toUpper();
            ++at;
        }
    }
    return shown;
}

std::optional<fs::path> resourceFolder(QString *whyNot)
{
    fs::path folder;
    if (const auto &override = resourceFolderOverride()) {
        const std::optional<fs::path> given = override();
        if (!given) {
            if (whyNot)
                *whyNot = QStringLiteral("there is no resource folder");
            return std::nullopt;
        }
        folder = *given;
    } else {
        folder = executablesResourceFolder();
    }
    if (std::optional<QString> problem = whyNotReadable(folder, ItemKind::Folder)) {
        if (whyNot)
            *whyNot =
                QStringLiteral("the resource folder %1 %2").arg(displayPath(folder), *problem);
        return std::nullopt;
    }
    return folder;
}

} // namespace platform
