#include "resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// What stat() failing with `error` means for the item at the end of a path.
QString statFailure(const QByteArray &path, int error)
{
    switch (error) {
    case ENOENT: {
        struct stat link = {};
        if (::lstat(path.constData(), &link) == 0 && S_ISLNK(link.st_mode))
            return QStringLiteral("is a link to something that does not exist");
        return QStringLiteral("does not exist");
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

} // namespace

ResourceFolderFunction &resourceFolderOverride()
{
    static ResourceFolderFunction override;
    return override;
}

std::optional<QString> whyNotReadable(const QString &path, ItemKind kind)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat item = {};
    if (::stat(encoded.constData(), &item) != 0)
        return statFailure(encoded, errno);
    if (kind == ItemKind::Folder) {
        if (!S_ISDIR(item.st_mode))
            return QStringLiteral("is not a folder");
        if (::access(encoded.constData(), R_OK | X_OK) != 0)
            return QStringLiteral("cannot be read: permission denied");
        return std::nullopt;
    }
    if (!S_ISREG(item.st_mode))
        return QStringLiteral("is not a file");
    if (::access(encoded.constData(), R_OK) != 0)
        return QStringLiteral("cannot be read: permission denied");
    return std::nullopt;
}

std::optional<QString> resourceFolder(QString *whyNot)
{
    QString folder;
    if (const auto &override = resourceFolderOverride()) {
        const std::optional<QString> given = override();
        if (!given) {
            if (whyNot)
                *whyNot = QStringLiteral("there is no resource folder");
            return std::nullopt;
        }
        folder = *given;
    } else {
        folder = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                 QStringLiteral("/../Resources"));
    }
    if (std::optional<QString> problem = whyNotReadable(folder, ItemKind::Folder)) {
        if (whyNot)
            *whyNot = QStringLiteral("the resource folder %1 %2")
                          .arg(QDir::toNativeSeparators(folder), *problem);
        return std::nullopt;
    }
    return folder;
}

} // namespace platform
