#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace platform {

// The folder "Resources" in the parent of the folder that holds the
// executable, or nothing when there is no folder there that can be used. Then
// `whyNot`, if given, says in a few words what is wrong, naming the path.
std::optional<QString> resourceFolder(QString *whyNot = nullptr);

using ResourceFolderFunction = std::function<std::optional<QString>()>;

// While this holds a function, resourceFolder() looks at the path it returns
// instead of the real one, with the same checks; nothing means "no resource
// folder at all". Tests only, through a ScopedOverride.
ResourceFolderFunction &resourceFolderOverride();

enum class ItemKind { Folder, File };

// Why `path`, with links followed, cannot be opened for reading as a `kind`:
// it is missing, a link to nothing, a loop of links, of another kind, or out
// of reach for lack of permission. Nothing when it can be. The answer is to
// follow the item's name, e.g. "does not exist" or "is not a folder".
std::optional<QString> whyNotReadable(const QString &path, ItemKind kind);

} // namespace platform
