// Locates the program folder.
#include "progdir.h"

#include "cp1252.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace progdir {

// The variable wins only when set and non-empty; otherwise the folder comes from the running
// executable's link in /proc.
std::string path()
{
    std::string dir;
    const char *env = std::getenv(kEnvironmentVariable);
    if (env && *env) {
        dir = cp1252::fromUtf8(env);
    } else {
        char exe[PATH_MAX];
        // readlink writes no terminating NUL, so only the n bytes it reports are used; a failure
        // (-1) or 0 leaves dir empty and the folder falls back to "./".
        ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n > 0) {
            std::string full = cp1252::fromUtf8(std::string_view(exe, size_t(n)));
            // Keeps everything up to and including the last '/': "/opt/app/prog" gives
            // "/opt/app/". Without a '/', npos + 1 wraps to 0 and the result is empty.
            dir = full.substr(0, full.rfind('/') + 1);
        }
    }
    if (dir.empty())
        dir = "./";
    // A trailing '/' is guaranteed so that file() can append a name directly.
    if (dir.back() != '/')
        dir += '/';
    return dir;
}

std::string file(std::string_view name)
{
    if (!name.empty() && name.front() == '/')
        return std::string(name);
    return path() + std::string(name);
}

std::string relative(std::string_view path)
{
    // A path outside the program folder is kept exactly as given, not normalised.
    return below(path, progdir::path()).value_or(std::string(path));
}

std::string normal(std::string_view path)
{
    namespace fs = std::filesystem;
    const fs::path whole = cp1252::fileName(file(path));
    std::error_code ec;
    // Resolves links for the part of the path that exists; if that fails, only ".", ".." and
    // doubled separators are removed.
    fs::path named = fs::weakly_canonical(whole, ec);
    if (ec)
        named = whole.lexically_normal();
    std::string text = cp1252::fromUtf8(named.string());
    // Strips trailing '/' but keeps a lone "/" for the root.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

std::optional<std::string> below(std::string_view path, std::string_view folder)
{
    const std::string named = normal(path), dir = normal(folder);
    if (named == dir)
        return std::string();
    // Without the added '/', folder "/a/b" would wrongly match "/a/bc"; the root already ends with
    // '/'.
    const std::string prefix = dir == "/" ? dir : dir + "/";
    if (named.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    return named.substr(prefix.size());
}

bool enter()
{
    return ::chdir(cp1252::fileName(path()).c_str()) == 0;
}

} // namespace progdir
