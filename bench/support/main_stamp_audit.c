// A module of the dynamic loader's audit interface (LD_AUDIT) for the start-up benchmark: as
// each program a process runs is about to enter main (its libraries loaded and relocated, their
// constructors run), it appends the CLOCK_MONOTONIC time to "$QOR_MAIN_STAMP.<pid>", one line
// per program (exec keeps the pid). The loader's own statistics (LD_DEBUG=statistics) count a
// small part of that time only: a Qt program's 13 ms from exec to exit with an empty main
// showed as 1.5 ms there.
#define _GNU_SOURCE
#include <fcntl.h>
#include <link.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

unsigned int la_version(unsigned int version) {
    (void)version;
    return LAV_CURRENT;
}

void la_preinit(uintptr_t* cookie) {
    (void)cookie;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* prefix = getenv("QOR_MAIN_STAMP");
    if (!prefix) return;
    char path[4096];
    snprintf(path, sizeof path, "%s.%d", prefix, (int)getpid());
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    char line[64];
    const int length = snprintf(line, sizeof line, "%lld.%09ld\n", (long long)now.tv_sec, now.tv_nsec);
    if (length > 0) (void)!write(fd, line, (size_t)length);
    close(fd);
}
