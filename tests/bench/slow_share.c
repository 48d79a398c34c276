/* A share with latency, for scripts/bench-share: a file system in user space
 * that passes a folder through read-only and answers each operation no sooner
 * than LATENCY_MS after it came in, as a file server across a network would.
 * Nothing is served from the kernel's caches: names and attributes are valid
 * for 0 s (entry, attribute and negative timeouts 0) and files are opened for
 * direct I/O, so every lookup, status, open, read and close of the reader is
 * one request here. Its multithreaded loop may run up to THREADS requests at
 * once (default 256), so that the server is not what limits a reader that
 * keeps many in flight.
 *   slow_share SOURCE MOUNTPOINT LATENCY_MS [THREADS]
 * It stays in the foreground until it is unmounted (fusermount3 -u
 * MOUNTPOINT) or sent SIGINT or SIGTERM. It prints on standard output how
 * many requests of each kind it has answered, and the most it had at once
 * since the last such line, on one line:
 *   counts SEQUENCE lookup N getattr N ... total N most N
 * when sent SIGUSR1 (SEQUENCE counting 1, 2, ...) and when it ends (SEQUENCE
 * "final"). Forget has no answer and so no latency; every other request has.
 */
#define _GNU_SOURCE
#define FUSE_USE_VERSION 312

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse_lowlevel.h>
#include <pthread.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

enum operation {
  OP_LOOKUP,
  OP_FORGET,
  OP_GETATTR,
  OP_READLINK,
  OP_OPEN,
  OP_READ,
  OP_FLUSH,
  OP_RELEASE,
  OP_OPENDIR,
  OP_READDIR,
  OP_RELEASEDIR,
  OP_STATFS,
  OP_ACCESS,
  OP_COUNT
};
static const char* const operation_names[OP_COUNT] = {
    "lookup",  "forget",  "getattr", "readlink",   "open",   "read",  "flush",
    "release", "opendir", "readdir", "releasedir", "statfs", "access"};
static unsigned long long counts[OP_COUNT];

/* A name the kernel knows: its path relative to the source folder. The node's
 * address is its number for the kernel (the root's is FUSE_ROOT_ID); nodes
 * live as long as the mount, one for each file met, kept by (device, inode)
 * so that a name looked up again keeps its number. */
struct node {
  dev_t device;
  ino_t inode;
  char* path;
  struct node* next;
};

enum { kBuckets = 1 << 16 };
static struct {
  int source;
  long long latency_ns;
  struct node root;
  pthread_mutex_t lock;
  struct node* buckets[kBuckets];
} share = {.lock = PTHREAD_MUTEX_INITIALIZER};

static struct node* node_of(fuse_ino_t number) {
  return number == FUSE_ROOT_ID ? &share.root : (struct node*)(uintptr_t)number;
}

static fuse_ino_t number_of(const struct node* node) {
  return node == &share.root ? FUSE_ROOT_ID : (fuse_ino_t)(uintptr_t)node;
}

/* The node of a file just looked up at PATH (taken: kept or freed). */
static struct node* node_for(const struct stat* status, char* path) {
  if (status->st_dev == share.root.device && status->st_ino == share.root.inode) {
    free(path);
    return &share.root;
  }
  const size_t bucket = (size_t)(status->st_ino * 2654435761u) % kBuckets;
  pthread_mutex_lock(&share.lock);
  struct node* node = share.buckets[bucket];
  while (node != NULL && (node->device != status->st_dev || node->inode != status->st_ino)) {
    node = node->next;
  }
  if (node == NULL) {
    node = malloc(sizeof *node);
    if (node == NULL) {
      pthread_mutex_unlock(&share.lock);
      free(path);
      return NULL;
    }
    node->device = status->st_dev;
    node->inode = status->st_ino;
    node->path = path;
    node->next = share.buckets[bucket];
    share.buckets[bucket] = node;
  } else {
    free(path);
  }
  pthread_mutex_unlock(&share.lock);
  return node;
}

/* The request's start: counted, and its answer due LATENCY_MS from now. */
static int in_flight;  // requests begun and not yet answered
static int most;       // the most at once since the counts were last printed

static struct timespec begin(enum operation operation) {
  __atomic_fetch_add(&counts[operation], 1, __ATOMIC_RELAXED);
  const int now = __atomic_add_fetch(&in_flight, 1, __ATOMIC_RELAXED);
  int seen = __atomic_load_n(&most, __ATOMIC_RELAXED);
  while (now > seen &&
         !__atomic_compare_exchange_n(&most, &seen, now, 1, __ATOMIC_RELAXED, __ATOMIC_RELAXED)) {
  }
  struct timespec due;
  clock_gettime(CLOCK_MONOTONIC, &due);
  due.tv_sec += (time_t)(share.latency_ns / 1000000000);
  due.tv_nsec += (long)(share.latency_ns % 1000000000);
  if (due.tv_nsec >= 1000000000) {
    due.tv_sec += 1;
    due.tv_nsec -= 1000000000;
  }
  return due;
}

/* Waits until the answer is due (the work done meanwhile counts in it); the
 * answer follows at once. */
static void wait_until(const struct timespec* due) {
  if (share.latency_ns != 0) {
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, due, NULL) == EINTR) {
    }
  }
  __atomic_sub_fetch(&in_flight, 1, __ATOMIC_RELAXED);
}

static void answer_error(fuse_req_t request, const struct timespec* due, int error) {
  wait_until(due);
  fuse_reply_err(request, error);
}

static void print_counts(const char* sequence) {
  unsigned long long total = 0;
  char line[1024];
  int at = snprintf(line, sizeof line, "counts %s", sequence);
  for (int i = 0; i < OP_COUNT; ++i) {
    const unsigned long long n = __atomic_load_n(&counts[i], __ATOMIC_RELAXED);
    total += n;
    at += snprintf(line + at, sizeof line - (size_t)at, " %s %llu", operation_names[i], n);
  }
  // The most requests at once since the last line, and from now on those
  // in flight now.
  const int busiest =
      __atomic_exchange_n(&most, __atomic_load_n(&in_flight, __ATOMIC_RELAXED), __ATOMIC_RELAXED);
  printf("%s total %llu most %d\n", line, total, busiest);
  fflush(stdout);
}

static void* print_on_signal(void* unused) {
  (void)unused;
  sigset_t usr1;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  for (unsigned long sequence = 1;; ++sequence) {
    int signal_number;
    if (sigwait(&usr1, &signal_number) == 0) {
      char text[32];
      snprintf(text, sizeof text, "%lu", sequence);
      print_counts(text);
    }
  }
  return NULL;
}

static char* joined(const char* folder, const char* name) {
  char* path;
  if (strcmp(folder, ".") == 0) {
    return strdup(name);
  }
  return asprintf(&path, "%s/%s", folder, name) < 0 ? NULL : path;
}

static unsigned threads = 256;

static void share_init(void* data, struct fuse_conn_info* connection) {
  (void)data;
  connection->want &= ~(unsigned)(FUSE_CAP_READDIRPLUS | FUSE_CAP_READDIRPLUS_AUTO);
  // Lookups of names in one folder at once, as a file server takes them
  // (otherwise the kernel sends them one at a time per folder).
  if ((connection->capable & FUSE_CAP_PARALLEL_DIROPS) != 0) {
    connection->want |= FUSE_CAP_PARALLEL_DIROPS;
  }
  // The kernel's own bound on requests sent in the background (releases,
  // reads ahead) is 12 by default: as many as the threads instead.
  connection->max_background = threads > 65535 ? 65535 : threads;
  connection->congestion_threshold = connection->max_background / 4 * 3;
}

static void share_lookup(fuse_req_t request, fuse_ino_t parent, const char* name) {
  const struct timespec due = begin(OP_LOOKUP);
  char* path = joined(node_of(parent)->path, name);
  struct fuse_entry_param entry;
  memset(&entry, 0, sizeof entry);
  if (path == NULL) {
    answer_error(request, &due, ENOMEM);
    return;
  }
  if (fstatat(share.source, path, &entry.attr, AT_SYMLINK_NOFOLLOW) != 0) {
    const int error = errno;
    free(path);
    answer_error(request, &due, error);
    return;
  }
  const struct node* node = node_for(&entry.attr, path);
  if (node == NULL) {
    answer_error(request, &due, ENOMEM);
    return;
  }
  entry.ino = number_of(node);
  entry.attr_timeout = 0;
  entry.entry_timeout = 0;
  wait_until(&due);
  fuse_reply_entry(request, &entry);
}

static void share_forget(fuse_req_t request, fuse_ino_t number, uint64_t lookups) {
  (void)number;
  (void)lookups;
  __atomic_fetch_add(&counts[OP_FORGET], 1, __ATOMIC_RELAXED);
  fuse_reply_none(request);
}

static void share_forget_multi(fuse_req_t request, size_t count, struct fuse_forget_data* list) {
  (void)list;
  __atomic_fetch_add(&counts[OP_FORGET], count, __ATOMIC_RELAXED);
  fuse_reply_none(request);
}

static void share_getattr(fuse_req_t request, fuse_ino_t number, struct fuse_file_info* file) {
  const struct timespec due = begin(OP_GETATTR);
  struct stat status;
  const int failed =
      file != NULL ? fstat((int)file->fh, &status)
                   : fstatat(share.source, node_of(number)->path, &status, AT_SYMLINK_NOFOLLOW);
  if (failed != 0) {
    answer_error(request, &due, errno);
    return;
  }
  wait_until(&due);
  fuse_reply_attr(request, &status, 0);
}

static void share_readlink(fuse_req_t request, fuse_ino_t number) {
  const struct timespec due = begin(OP_READLINK);
  char target[4096];
  const ssize_t n = readlinkat(share.source, node_of(number)->path, target, sizeof target - 1);
  if (n < 0) {
    answer_error(request, &due, errno);
    return;
  }
  target[n] = '\0';
  wait_until(&due);
  fuse_reply_readlink(request, target);
}

static void share_open(fuse_req_t request, fuse_ino_t number, struct fuse_file_info* file) {
  const struct timespec due = begin(OP_OPEN);
  if ((file->flags & O_ACCMODE) != O_RDONLY || (file->flags & O_TRUNC) != 0) {
    answer_error(request, &due, EROFS);
    return;
  }
  const int fd = openat(share.source, node_of(number)->path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    answer_error(request, &due, errno);
    return;
  }
  file->fh = (uint64_t)fd;
  file->direct_io = 1;
  file->keep_cache = 0;
  wait_until(&due);
  if (fuse_reply_open(request, file) != 0) {
    close(fd);  // the opener was interrupted: no release follows
  }
}

static void share_read(fuse_req_t request, fuse_ino_t number, size_t size, off_t offset,
                       struct fuse_file_info* file) {
  (void)number;
  const struct timespec due = begin(OP_READ);
  char* buffer = malloc(size > 0 ? size : 1);
  if (buffer == NULL) {
    answer_error(request, &due, ENOMEM);
    return;
  }
  const ssize_t n = pread((int)file->fh, buffer, size, offset);
  if (n < 0) {
    const int error = errno;
    free(buffer);
    answer_error(request, &due, error);
    return;
  }
  wait_until(&due);
  fuse_reply_buf(request, buffer, (size_t)n);
  free(buffer);
}

static void share_flush(fuse_req_t request, fuse_ino_t number, struct fuse_file_info* file) {
  (void)number;
  (void)file;
  const struct timespec due = begin(OP_FLUSH);
  answer_error(request, &due, 0);
}

static void share_release(fuse_req_t request, fuse_ino_t number, struct fuse_file_info* file) {
  (void)number;
  const struct timespec due = begin(OP_RELEASE);
  close((int)file->fh);
  answer_error(request, &due, 0);
}

/* An open folder: its stream, and the entry that did not fit the last answer. */
struct folder {
  DIR* stream;
  struct dirent* pending;
  off_t offset;
};

static void share_opendir(fuse_req_t request, fuse_ino_t number, struct fuse_file_info* file) {
  const struct timespec due = begin(OP_OPENDIR);
  struct folder* folder = calloc(1, sizeof *folder);
  if (folder == NULL) {
    answer_error(request, &due, ENOMEM);
    return;
  }
  const int fd =
      openat(share.source, node_of(number)->path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  folder->stream = fd < 0 ? NULL : fdopendir(fd);
  if (folder->stream == NULL) {
    const int error = errno;
    if (fd >= 0) {
      close(fd);
    }
    free(folder);
    answer_error(request, &due, error);
    return;
  }
  file->fh = (uint64_t)(uintptr_t)folder;
  wait_until(&due);
  if (fuse_reply_open(request, file) != 0) {
    closedir(folder->stream);
    free(folder);
  }
}

static void share_readdir(fuse_req_t request, fuse_ino_t number, size_t size, off_t offset,
                          struct fuse_file_info* file) {
  (void)number;
  const struct timespec due = begin(OP_READDIR);
  struct folder* folder = (struct folder*)(uintptr_t)file->fh;
  char* buffer = malloc(size > 0 ? size : 1);
  if (buffer == NULL) {
    answer_error(request, &due, ENOMEM);
    return;
  }
  if (offset != folder->offset) {
    seekdir(folder->stream, offset);
    folder->pending = NULL;
    folder->offset = offset;
  }
  size_t used = 0;
  for (;;) {
    if (folder->pending == NULL) {
      errno = 0;
      folder->pending = readdir(folder->stream);
      if (folder->pending == NULL) {
        if (errno != 0 && used == 0) {
          const int error = errno;
          free(buffer);
          answer_error(request, &due, error);
          return;
        }
        break;
      }
    }
    struct stat status;
    memset(&status, 0, sizeof status);
    status.st_ino = folder->pending->d_ino;
    status.st_mode = (mode_t)(folder->pending->d_type << 12);
    const off_t next = folder->pending->d_off;
    const size_t entry = fuse_add_direntry(request, buffer + used, size - used,
                                           folder->pending->d_name, &status, next);
    if (entry > size - used) {
      break;
    }
    used += entry;
    folder->pending = NULL;
    folder->offset = next;
  }
  wait_until(&due);
  fuse_reply_buf(request, buffer, used);
  free(buffer);
}

static void share_releasedir(fuse_req_t request, fuse_ino_t number, struct fuse_file_info* file) {
  (void)number;
  const struct timespec due = begin(OP_RELEASEDIR);
  struct folder* folder = (struct folder*)(uintptr_t)file->fh;
  closedir(folder->stream);
  free(folder);
  answer_error(request, &due, 0);
}

static void share_statfs(fuse_req_t request, fuse_ino_t number) {
  (void)number;
  const struct timespec due = begin(OP_STATFS);
  struct statvfs status;
  if (fstatvfs(share.source, &status) != 0) {
    answer_error(request, &due, errno);
    return;
  }
  wait_until(&due);
  fuse_reply_statfs(request, &status);
}

static void share_access(fuse_req_t request, fuse_ino_t number, int mask) {
  const struct timespec due = begin(OP_ACCESS);
  if ((mask & W_OK) != 0) {
    answer_error(request, &due, EROFS);
    return;
  }
  answer_error(request, &due,
               faccessat(share.source, node_of(number)->path, mask, 0) == 0 ? 0 : errno);
}

static const struct fuse_lowlevel_ops operations = {
    .init = share_init,
    .lookup = share_lookup,
    .forget = share_forget,
    .forget_multi = share_forget_multi,
    .getattr = share_getattr,
    .readlink = share_readlink,
    .open = share_open,
    .read = share_read,
    .flush = share_flush,
    .release = share_release,
    .opendir = share_opendir,
    .readdir = share_readdir,
    .releasedir = share_releasedir,
    .statfs = share_statfs,
    .access = share_access,
};

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    fprintf(stderr, "usage: %s SOURCE MOUNTPOINT LATENCY_MS [THREADS]\n", argv[0]);
    return 2;
  }
  char* end;
  const double latency_ms = strtod(argv[3], &end);
  const long threads_asked = argc > 4 ? strtol(argv[4], NULL, 10) : 256;
  if (*end != '\0' || latency_ms < 0 || latency_ms > 60000 || threads_asked < 1 ||
      threads_asked > 100000) {
    fprintf(stderr, "%s: LATENCY_MS from 0 to 60000, THREADS from 1\n", argv[0]);
    return 2;
  }
  share.latency_ns = (long long)(latency_ms * 1e6);
  threads = (unsigned)threads_asked;
  share.source = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat root;
  if (share.source < 0 || fstat(share.source, &root) != 0) {
    perror(argv[1]);
    return 1;
  }
  share.root.device = root.st_dev;
  share.root.inode = root.st_ino;
  share.root.path = ".";
  // Sleeps end on time, not up to the default 50 us later.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);

  // SIGUSR1 goes to the thread that prints the counts: blocked in every
  // other thread (the loop's threads inherit this mask).
  sigset_t usr1;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &usr1, NULL);
  pthread_t printer;
  if (pthread_create(&printer, NULL, print_on_signal, NULL) != 0) {
    fprintf(stderr, "%s: no thread for the counts\n", argv[0]);
    return 1;
  }

  char* fuse_argv[] = {argv[0], "-o", "ro,fsname=slow_share,subtype=slow_share", NULL};
  struct fuse_args args = FUSE_ARGS_INIT(3, fuse_argv);
  struct fuse_session* session = fuse_session_new(&args, &operations, sizeof operations, NULL);
  if (session == NULL) {
    return 1;
  }
  int status = 1;
  if (fuse_set_signal_handlers(session) == 0) {
    if (fuse_session_mount(session, argv[2]) == 0) {
      struct fuse_loop_config* loop = fuse_loop_cfg_create();
      fuse_loop_cfg_set_max_threads(loop, threads);
      fuse_loop_cfg_set_idle_threads(loop, threads);
      status = fuse_session_loop_mt(session, loop) == 0 ? 0 : 1;
      fuse_loop_cfg_destroy(loop);
      fuse_session_unmount(session);
    }
    fuse_remove_signal_handlers(session);
  }
  fuse_session_destroy(session);
  print_counts("final");
  return status;
}
