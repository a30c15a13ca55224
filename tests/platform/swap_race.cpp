// SPDX-License-Identifier: MIT
// Another user's attack on the folders of a shared temporary folder, for the
// tests: swap_race SECONDS TARGET FOLDER...
// Makes each FOLDER (named as one of the program's own would be) with a
// folder "t1-dir" and a link "t1-link" to TARGET in it, says "ready", then
// swaps the two again and again (renameat2 RENAME_EXCHANGE) for at most
// SECONDS, making anything removed again, so that a remover that checks
// "a folder, not a link" and then goes in by name ends up in TARGET.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

void prepare(const std::string& folder, const char* target)
{
    mkdir(folder.c_str(), 0755);
    mkdir((folder + "/t1-dir").c_str(), 0755);
    if (FILE* file = std::fopen((folder + "/t1-dir/bait").c_str(), "w"))
        std::fclose(file);
    [[maybe_unused]] const int linked = symlink(target, (folder + "/t1-link").c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fputs("usage: swap_race SECONDS TARGET FOLDER...\n", stderr);
        return 2;
    }
    const time_t end = std::time(nullptr) + std::atoi(argv[1]);
    const char* target = argv[2];
    std::vector<std::string> folders(argv + 3, argv + argc);
    for (const std::string& folder : folders)
        prepare(folder, target);
    std::puts("ready");
    std::fflush(stdout);
    while (std::time(nullptr) < end) {
        for (const std::string& folder : folders) {
            const std::string dir = folder + "/t1-dir";
            const std::string link = folder + "/t1-link";
            for (int i = 0; i < 1000; ++i) {
                if (renameat2(AT_FDCWD, dir.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) != 0) {
                    prepare(folder, target);
                    break;
                }
            }
        }
    }
    return 0;
}
