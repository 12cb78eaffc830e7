#include "resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace platform {

namespace {

// QFileInfo tells only that nothing is there; the system's reason tells a
// loop of links or a folder out of reach from a missing item.
QString whyMissing(const QString &path)
{
    struct stat item = {};
    const int error = ::stat(QFile::encodeName(path).constData(), &item) == 0 ? ENOENT : errno;
    switch (error) {
    case ENOENT:
        return QFileInfo(path).isSymLink()
                   ? QStringLiteral("is a link to something that does not exist")
                   : QStringLiteral("does not exist");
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
    const QFileInfo item(path);
    if (!item.exists())
        return whyMissing(path);
    if (kind == ItemKind::Folder) {
        if (!item.isDir())
            return QStringLiteral("is not a folder");
        if (!item.isReadable() || !item.isExecutable())
            return QStringLiteral("cannot be read: permission denied");
        return std::nullopt;
    }
    if (!item.isFile())
        return QStringLiteral("is not a file");
    if (!item.isReadable())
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
