/* Preloaded into the 32-bit Wine processes that qemu-user runs on an x86_64
 * machine which cannot execute 32-bit code itself. It mends three ways in which
 * qemu 7.2 differs from the kernel that Wine relies on.
 *
 * 1. qemu treats MAP_FIXED_NOREPLACE as a hint: when the address asked for is
 *    taken, it maps the memory elsewhere and returns that address instead of
 *    failing. Wine reserves its address space by probing with such mappings
 *    and then spins through tens of thousands of them. Here a mapping that did
 *    not land where it was asked to fails with EEXIST, as the kernel's would,
 *    after what qemu mapped elsewhere is released again.
 *    A file offset that is not a multiple of the page size fails with EINVAL,
 *    as it does in the kernel: Wine then reads such image sections in instead
 *    of mapping them (mmap2 counts pages, so passing it on would silently map
 *    the wrong bytes).
 * 2. qemu fills the trap number of a fault's signal frame with -1 where the
 *    kernel puts 14 (page fault), and Wine turns a fault it cannot classify
 *    into an illegal instruction instead of handling it (guard pages, probes
 *    of memory). The handlers that Wine installs for SIGSEGV and SIGBUS
 *    receive the frame with the number mended.
 * 3. qemu passes the host's memory figures of sysinfo() on in 32-bit fields,
 *    cut to their low 32 bits, where the kernel counts them in pages when they
 *    do not fit in bytes: 24 GB of memory became 3.5 GB. Here the figures are
 *    read from /proc/meminfo and counted as the kernel counts them for a
 *    32-bit process.
 *
 * Built for i386 it does that; built for x86_64 it is an empty twin, so that
 * one LD_PRELOAD path with $LIB in it serves the 64-bit Wine processes too.
 * The win32 preset builds both (CMakeLists.txt); scripts/wine32-run preloads
 * them. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/sysinfo.h>
#include <sys/types.h>
#include <ucontext.h>
#include <unistd.h>

#if defined(__i386__)

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

enum { kPageSize = 4096, kTrapPageFault = 14 };

static void* map(void* addr, size_t length, int prot, int flags, int fd, uint64_t offset) {
  if (offset % kPageSize != 0) {
    errno = EINVAL;
    return MAP_FAILED;
  }
  long result =
      syscall(SYS_mmap2, addr, length, prot, flags, fd, (unsigned long)(offset / kPageSize));
  if (result == -1) {
    return MAP_FAILED;
  }
  if ((flags & MAP_FIXED_NOREPLACE) && (void*)result != addr) {
    syscall(SYS_munmap, (void*)result, length);
    errno = EEXIST;
    return MAP_FAILED;
  }
  return (void*)result;
}

void* mmap(void* addr, size_t length, int prot, int flags, int fd, off_t offset) {
  return map(addr, length, prot, flags, fd, (uint64_t)(uint32_t)offset);
}

void* mmap64(void* addr, size_t length, int prot, int flags, int fd, off64_t offset) {
  return map(addr, length, prot, flags, fd, (uint64_t)offset);
}

typedef void (*handler_t)(int, siginfo_t*, void*);
static handler_t wine_handlers[NSIG];

static void mend_trap(int signal, siginfo_t* info, void* context) {
  ucontext_t* uc = (ucontext_t*)context;
  if (uc->uc_mcontext.gregs[REG_TRAPNO] == -1) {
    uc->uc_mcontext.gregs[REG_TRAPNO] = kTrapPageFault;
  }
  wine_handlers[signal](signal, info, context);
}

/* The figure of a /proc/meminfo line such as "MemTotal:  24683572 kB", in bytes. */
static uint64_t meminfo_bytes(const char* text, const char* name) {
  const char* line = strstr(text, name);
  if (line == NULL) {
    return 0;
  }
  uint64_t kb = 0;
  for (line += strlen(name); *line == ' '; ++line) {
  }
  for (; *line >= '0' && *line <= '9'; ++line) {
    kb = kb * 10 + (uint64_t)(*line - '0');
  }
  return kb * 1024;
}

int sysinfo(struct sysinfo* info) {
  if (syscall(SYS_sysinfo, info) != 0) {
    return -1;
  }
  char text[8192];
  int fd = open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return 0;
  }
  /* Each name is looked for at the start of a line, the first one too. */
  text[0] = '\n';
  ssize_t length = read(fd, text + 1, sizeof text - 2);
  close(fd);
  if (length <= 0) {
    return 0;
  }
  text[length + 1] = '\0';
  uint64_t figures[] = {
      meminfo_bytes(text, "\nMemTotal:"),  meminfo_bytes(text, "\nMemFree:"),
      meminfo_bytes(text, "\nShmem:"),     meminfo_bytes(text, "\nBuffers:"),
      meminfo_bytes(text, "\nSwapTotal:"), meminfo_bytes(text, "\nSwapFree:"),
      meminfo_bytes(text, "\nHighTotal:"), meminfo_bytes(text, "\nHighFree:"),
  };
  if (figures[0] == 0) {
    return 0;
  }
  /* Bytes while the totals fit in 32 bits, pages otherwise. */
  unsigned shift = (figures[0] >> 32 || figures[4] >> 32) ? 12 : 0;
  unsigned long* fields[] = {&info->totalram,  &info->freeram,  &info->sharedram, &info->bufferram,
                             &info->totalswap, &info->freeswap, &info->totalhigh, &info->freehigh};
  for (size_t i = 0; i < sizeof fields / sizeof fields[0]; ++i) {
    *fields[i] = (unsigned long)(figures[i] >> shift);
  }
  info->mem_unit = 1u << shift;
  return 0;
}

int sigaction(int signal, const struct sigaction* act, struct sigaction* old) {
  static int (*real)(int, const struct sigaction*, struct sigaction*);
  if (!real) {
    real = (int (*)(int, const struct sigaction*, struct sigaction*))dlsym(RTLD_NEXT, "sigaction");
  }
  if (act != NULL && (signal == SIGSEGV || signal == SIGBUS) && (act->sa_flags & SA_SIGINFO) &&
      act->sa_sigaction != NULL) {
    struct sigaction mended = *act;
    wine_handlers[signal] = act->sa_sigaction;
    mended.sa_sigaction = mend_trap;
    return real(signal, &mended, old);
  }
  return real(signal, act, old);
}

#endif
