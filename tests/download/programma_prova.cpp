// Stands in for the main program in the updater's tests: notes its start in "avvii.txt"
// beside itself, then waits to be ended.
//
// It must not outlive the test that started it, directly or through the updater (which
// starts it detached, so its parent is not the test): the test hands down, in
// BREVANTO_PROVA_VEGLIA, the reading end of a pipe whose writing end only the test
// holds. However the test ends (a signal, a time limit, a crash), the pipe then reads as
// closed and the stand-in ends too.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

int main()
{
    const char *veglia = std::getenv("BREVANTO_PROVA_VEGLIA");
    const int fd = veglia ? std::atoi(veglia) : -1;
    if (fd <= STDERR_FILENO || ::fcntl(fd, F_GETFD) < 0)
        return 1;
    // Nothing of the test's run is kept open: its output, nor what ctest left open in it.
    const int nulla = ::open("/dev/null", O_RDWR);
    for (int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        ::dup2(nulla, standard);
    ::close_range(STDERR_FILENO + 1, unsigned(fd) - 1, 0);
    ::close_range(unsigned(fd) + 1, ~0U, 0);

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
    // Nobody writes: the read returns only once the test is gone.
    for (char c;;) {
        const ssize_t letti = ::read(fd, &c, 1);
        if (letti == 0 || (letti < 0 && errno != EINTR))
            return 0;
    }
}
