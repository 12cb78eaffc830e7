#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace platform {

// The folder "Resources" in the parent of the folder that holds the
// executable, or nothing when there is no such folder.
std::optional<QString> resourceFolder();

using ResourceFolderFunction = std::function<std::optional<QString>()>;

// While this holds a function, resourceFolder() answers what it returns
// instead. Tests only, through a ScopedOverride.
ResourceFolderFunction &resourceFolderOverride();

} // namespace platform
