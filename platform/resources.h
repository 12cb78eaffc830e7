#pragma once

#include <QString>

#include <optional>

namespace platform {

// The folder "Resources" in the parent of the folder that holds the
// executable, or nothing when there is no such folder.
std::optional<QString> resourceFolder();

// While one of these lives, resourceFolder() answers `folder` instead (an
// empty optional stands for "no resource folder"). Tests only.
class ScopedResourceFolderOverride
{
public:
    explicit ScopedResourceFolderOverride(std::optional<QString> folder);
    ~ScopedResourceFolderOverride();
    ScopedResourceFolderOverride(const ScopedResourceFolderOverride &) = delete;
    ScopedResourceFolderOverride &operator=(const ScopedResourceFolderOverride &) = delete;

private:
    std::optional<std::optional<QString>> m_previous;
};

} // namespace platform
