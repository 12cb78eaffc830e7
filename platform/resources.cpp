#include "resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <utility>

namespace platform {

namespace {

std::optional<std::optional<QString>> &folderOverride()
{
    static std::optional<std::optional<QString>> override;
    return override;
}

} // namespace

std::optional<QString> resourceFolder()
{
    if (folderOverride())
        return *folderOverride();
    const QString folder =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources"));
    if (!QFileInfo(folder).isDir())
        return std::nullopt;
    return folder;
}

ScopedResourceFolderOverride::ScopedResourceFolderOverride(std::optional<QString> folder)
    : m_previous(std::exchange(folderOverride(), std::optional(std::move(folder))))
{
}

ScopedResourceFolderOverride::~ScopedResourceFolderOverride()
{
    folderOverride() = std::move(m_previous);
}

} // namespace platform
