/*
 * Gives the POSIX path rules: "/" separates, and a leading one makes a path absolute.
 */
#include "platform/path_names.h"

namespace quilltop {

const char* const kPathSeparators = "/";
const char kPathSeparator = '/';

bool IsAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

}  // namespace quilltop
