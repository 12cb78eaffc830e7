#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>

class QFile;

// Paths in the file system are kept as the system's own bytes, the way
// std::filesystem::path holds them: a name that is not valid in the locale's
// encoding (an old archive unpacked with Latin-1 names) does not survive the
// way through QString and back, so Qt's file classes could not reach it.
namespace platform {

// The folder "Resources" in the parent of the folder that holds the
// executable, or nothing when there is no folder there that can be used. Then
// `whyNot`, if given, says in a few words what is wrong, naming the path.
std::optional<std::filesystem::path> resourceFolder(QString *whyNot = nullptr);

using ResourceFolderFunction = std::function<std::optional<std::filesystem::path>()>;

// While this holds a function, resourceFolder() looks at the path it returns
// instead of the real one, with the same checks; nothing means "no resource
// folder at all". Tests only, through a ScopedOverride.
ResourceFolderFunction &resourceFolderOverride();

enum class ItemKind { Folder, File };

// Why `path`, with links followed, cannot be opened for reading as a `kind`:
// it is missing, a link to nothing, a loop of links, of another kind, or out
// of reach for lack of permission. Nothing when it can be. The answer is to
// follow the item's name, e.g. "does not exist" or "is not a folder".
std::optional<QString> whyNotReadable(const std::filesystem::path &path, ItemKind kind);

// Opens the file `path`, links followed, for reading into `file`. When it
// cannot, returns false and sets `whyNot` to the system's reason.
bool openForReading(QFile &file, const std::filesystem::path &path, QString *whyNot);

// `path` as a message names it: a byte that is not part of a valid UTF-8
// character shows as \xHH, so a name that is not valid in the locale's
// encoding can still be told apart from others, and typed.
QString displayPath(const std::filesystem::path &path);

} // namespace platform
