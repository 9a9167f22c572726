#include <iostream>

#include <malloc.h>
#include <unistd.h>

#include "cli/cli.h"

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    // A command holds a few large buffers one after another: keep freed memory for the next one
    // instead of handing it back and faulting fresh pages in again.
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
    return vantelo::cli::runCli(
        std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout, std::cerr, isatty(STDOUT_FILENO));
}
