// Locates the program folder.
#include "progdir.h"

#include "cp1252.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace progdir {

std::string path()
{
    std::string dir;
    const char *env = std::getenv(kEnvironmentVariable);
    if (env && *env) {
        dir = cp1252::fromUtf8(env);
    } else {
        char exe[PATH_MAX];
        ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n > 0) {
            std::string full = cp1252::fromUtf8(std::string_view(exe, size_t(n)));
            dir = full.substr(0, full.rfind('/') + 1);
        }
    }
    if (dir.empty())
        dir = "./";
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
    const std::string dir = progdir::path();
    if (path.substr(0, dir.size()) == dir)
        path.remove_prefix(dir.size());
    return std::string(path);
}

std::string resolved(std::string_view path)
{
    const std::filesystem::path name(cp1252::fileName(file(path)));
    std::error_code ec;
    std::filesystem::path whole = std::filesystem::weakly_canonical(name, ec);
    if (ec)
        whole = name.lexically_normal();
    std::string text = whole.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return cp1252::fromUtf8(text);
}

bool inside(std::string_view path, std::string_view folder)
{
    const std::string whole = resolved(path), container = resolved(folder);
    return whole.compare(0, container.size(), container) == 0 &&
           (whole.size() == container.size() || container == "/" || whole[container.size()] == '/');
}

bool enter()
{
    return ::chdir(cp1252::fileName(path()).c_str()) == 0;
}

} // namespace progdir
