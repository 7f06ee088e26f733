#pragma once

#include <string>

// Checks and making of folders that belong to the user alone. Paths are the file system's
// (UTF-8) names.
namespace zanvik::services {

// The mode of a folder that only its owner may list, enter or change.
inline constexpr unsigned privateFolderMode = 0700;

// True when the path itself (a link there is not followed) is a directory owned by the
// effective user with exactly privateFolderMode: no other local user can have made it, linked
// it elsewhere, or put or read anything in it.
bool isPrivateFolder(const std::string& path);

// Makes the folder with privateFolderMode when it is missing (its parent must exist), then
// gives isPrivateFolder: a folder that was already there and fails the check is refused, never
// changed.
bool makePrivateFolder(const std::string& path);

// Makes each missing folder along the path with privateFolderMode (like "mkdir -p -m 0700");
// folders that exist are left as they are. True when the whole path is then a directory.
bool makeFolders(const std::string& path);

// True when the effective user may create files in the folder.
bool isWritableFolder(const std::string& path);

} // namespace zanvik::services
