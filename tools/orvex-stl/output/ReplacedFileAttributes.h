#pragma once

#include <string>
#include <vector>

namespace OrvexTool {

// Gives the new file open as newFile what was set on the regular file it is
// about to replace, the one named name in the open folder: owner and group
// (where the process may set them), mode, and every extended attribute,
// which carries the access ACL (system.posix_acl_access) and any other ACL
// the file system keeps that way. An attribute the new file got on its own
// and the old one lacks (an ACL inherited from the folder's default ACL) is
// taken away again, so the new file matches the old. Owner and group come
// first, since changing them clears set-id bits and file capabilities.
// Returns one line for each thing that could not be kept, naming path and
// the cause; nothing is returned when the old file is gone or not a regular
// file.
std::vector<std::string> GiveAttributesOfReplacedFile(int folder, std::string const& name,
                                                      int newFile, std::string const& path);

} // namespace OrvexTool
