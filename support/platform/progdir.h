// The program folder: where the executable, its libraries, ini files and database live.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace progdir {

// Names a program folder other than the executable's (tests run in temporary copies).
inline constexpr const char *kEnvironmentVariable = "TESORIO_PROGRAM_DIR";

// The program folder in Windows-1252, ending with "/": the folder named by the
// environment variable when it is set and not empty, else the running executable's.
std::string path();

// The program folder followed by name; a name that is already absolute is returned as is.
std::string file(std::string_view name);

// path as the program folder's files are named where they are kept (the settings): below
// the program folder (as below() compares them), the part below it, so that the folder can
// be copied or moved with its files; any other path as it is. file() makes it whole again.
std::string relative(std::string_view path);

// What a path names, as one spelling: absolute (a relative path is taken in the program
// folder), without ".", "..", doubled or trailing "/", and with every link resolved as far
// as the path exists.
std::string normal(std::string_view path);

// The part of path below folder, both compared by what they name (normal): "" when path
// is folder itself, nothing when it lies elsewhere.
std::optional<std::string> below(std::string_view path, std::string_view folder);

// Makes the program folder the working directory; false when that fails.
bool enter();

} // namespace progdir
