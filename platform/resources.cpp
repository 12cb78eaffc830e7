#include "resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <utility>

namespace platform {

namespace {

} // namespace

ResourceFolderFunction &resourceFolderOverride()
{
    static ResourceFolderFunction override;
    return override;
}

std::optional<QString> resourceFolder()
{
    if (const auto &override = resourceFolderOverride())
        return override();
    const QString folder =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources"));
    if (!QFileInfo(folder).isDir())
        return std::nullopt;
    return folder;
}

} // namespace platform
