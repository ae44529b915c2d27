// The program folder and the variable that points to another one.
#include "progdir.h"
#include "testutil.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(ProgDir, EnvironmentVariableOverridesTheExecutablesFolder)
{
    testutil::TempDir dir;
    // dir.path() ends in a slash; the variable gets the folder without it, and path() must add it
    // back.
    std::string folder = dir.path().substr(0, dir.path().size() - 1); // without the slash
    setenv(progdir::kEnvironmentVariable, folder.c_str(), 1);
    EXPECT_EQ(progdir::path(), dir.path());
    // A relative name is joined to the folder, while an absolute one comes back unchanged.
    EXPECT_EQ(progdir::file("BD/Orvanta.mdb"), dir.path() + "BD/Orvanta.mdb");
    EXPECT_EQ(progdir::file("/abs/x.log"), "/abs/x.log");
    EXPECT_EQ(progdir::relative(dir.path() + "BD/Orvanta.mdb"), "BD/Orvanta.mdb");
    // The folder is stripped only where a separator follows it, so a sibling whose name begins
    // with the folder's is returned whole.
    EXPECT_EQ(progdir::relative(folder + "2/BD"), folder + "2/BD") << "a folder beside it, named as it and more";

    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_TRUE(progdir::enter());
    char now[4096];
    ASSERT_NE(getcwd(now, sizeof now), nullptr);
    // getcwd gives no trailing slash, so one is added before comparing.
    EXPECT_EQ(std::string(now) + "/", dir.path());
    // The old working folder is restored so later tests run from it.
    ASSERT_EQ(chdir(old), 0);

    // Without the variable path() falls back to the executable's folder, where the test_platform
    // binary lives.
    unsetenv(progdir::kEnvironmentVariable);
    std::string self = progdir::path();
    EXPECT_EQ(self.back(), '/');
    EXPECT_TRUE(testutil::fileExists(self + "test_platform"));
}

// Paths by what they name: from the program folder, links resolved, "." and ".." out.
TEST(ProgDir, PathsAreComparedByWhatTheyName)
{
    testutil::TempDir dir;
    setenv(progdir::kEnvironmentVariable, dir.path().c_str(), 1);
    std::filesystem::create_directories(dir.file("HISTORICO"));
    std::filesystem::create_directory_symlink(dir.file("HISTORICO"), dir.file("enlace"));
    // The doubled slash and "." are dropped and the link resolved to the folder it names.
    EXPECT_EQ(progdir::normal("enlace//./x.csb"), dir.file("HISTORICO/x.csb"));
    // below() accepts the folder itself and anything under it, even through the link, and refuses
    // a ".." leading out and a sibling sharing the prefix.
    for (const auto &[ruta, dentro] : {std::pair{"enlace/x.csb", true}, {"HISTORICO", true},
                                       {"HISTORICO/../Orvanta.INI", false}, {"HISTORICO2/x.csb", false}})
        EXPECT_EQ(progdir::below(ruta, dir.file("HISTORICO/")).has_value(), dentro) << ruta;
    // Unset so later tests see the executable's folder again.
    unsetenv(progdir::kEnvironmentVariable);
}

} // namespace
