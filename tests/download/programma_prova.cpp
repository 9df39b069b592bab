// Stands in for the main program in the updater's tests: notes its start in "avvii.txt"
// beside itself, then waits to be ended.
#include <climits>
#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>

int main()
{
    char percorso[PATH_MAX] = {0};
    const ssize_t n = ::readlink("/proc/self/exe", percorso, sizeof percorso - 1);
    if (n <= 0)
        return 1;
    std::string cartella(percorso, size_t(n));
    cartella = cartella.substr(0, cartella.rfind('/'));
    if (FILE *f = std::fopen((cartella + "/avvii.txt").c_str(), "a")) {
        std::fprintf(f, "%d\n", int(::getpid()));
        std::fclose(f);
    }
    for (;;)
        ::pause();
}
