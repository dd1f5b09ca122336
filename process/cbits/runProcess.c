/* The child-process launcher; see runProcess.h. */
#define _GNU_SOURCE
#include "runProcess.h"

#include "qz/Signals.h"

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

/* Launches a child in two stages and reports its end. runInteractiveProcess turns the three stream
   requests into std_handle records, creating pipes where asked, and hands them to do_spawn_posix;
   a result of -2 from there sends the same records to do_spawn_fork. The fork path learns whether
   exec worked through a close-on-exec status pipe. The entry point owns the stream pipes: it
   closes both ends when a launch fails, and on success keeps the parent's ends for the caller. The
   pid it returns is then passed to waitForProcess, getProcessExitCode or terminateProcess. */
extern char** environ;

static int cached_max_fd = 0;

/* Asks sysconf once and keeps the answer for later calls, 0 meaning not asked yet. A limit that is
   unknown or does not fit an int counts as 256, which bounds the closing loop in close_from. */
int get_max_fd(void) {
    if (cached_max_fd == 0) {
        long open_max = sysconf(_SC_OPEN_MAX);
        cached_max_fd = open_max == -1 || open_max > INT32_MAX ? 256 : (int)open_max;
    }
    return cached_max_fd;
}

/* Moves a descriptor off the numbers 0 to 2 by duplicating it to the lowest free number from 3 up,
   so 1 becomes 3 if 3 is free. The original is closed only after the duplicate exists; on failure
   it is still open and the caller must close it. */
int unshadow_pipe_fd(int fd, const char** failed_doing) {
    if (fd > 2) return fd;
    int fd2 = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (fd2 == -1) {
        *failed_doing = "fcntl(F_DUP_FD)";
        return -1;
    }
    close(fd);
    return fd2;
}

/* Whether a descriptor that stays on its own number must lose close-on-exec to survive exec. */
static int has_cloexec(int fd) {
    int fl = fcntl(fd, F_GETFD);
    return fl != -1 && (fl & FD_CLOEXEC);
}

/* ---- The spawn path ---- */

static int setup_std_handle_spawn(int fd, const struct std_handle* hdl, posix_spawn_file_actions_t* actions,
                                  const char** failed_doing) {
    switch (hdl->behavior) {
    case 0:
        /* Opening /dev/null on the number first means the close that follows has an open
           descriptor to act on, even if the parent had none there. */
        if (posix_spawn_file_actions_addopen(actions, fd, "/dev/null", O_RDONLY, 0) != 0) {
            *failed_doing = "posix_spawn_file_actions_addopen";
            return -1;
        }
        if (posix_spawn_file_actions_addclose(actions, fd) != 0) {
            *failed_doing = "posix_spawn_file_actions_addclose";
            return -1;
        }
        return 0;
    case 1:
        /* A dup2 onto itself clears close-on-exec. */
        if ((hdl->use_fd != fd || has_cloexec(fd)) && posix_spawn_file_actions_adddup2(actions, hdl->use_fd, fd) != 0) {
            *failed_doing = "posix_spawn_file_actions_adddup2";
            return -1;
        }
        return 0;
    case 2:
        if (hdl->child_end != fd) {
            if (posix_spawn_file_actions_adddup2(actions, hdl->child_end, fd) != 0) {
                *failed_doing = "posix_spawn_file_actions_adddup2(child_end)";
                return -1;
            }
            /* The duplicate on fd has close-on-exec clear and is the one the program uses, so the
               higher number is dropped. */
            if (posix_spawn_file_actions_addclose(actions, hdl->child_end) != 0) {
                *failed_doing = "posix_spawn_file_actions_addclose(child_end)";
                return -1;
            }
        } else if (posix_spawn_file_actions_adddup2(actions, fd, fd) != 0) {
            *failed_doing = "posix_spawn_file_actions_adddup2(child_end)";
            return -1;
        }
        if (posix_spawn_file_actions_addclose(actions, hdl->parent_end) != 0) {
            *failed_doing = "posix_spawn_file_actions_addclose(parent_end)";
            return -1;
        }
        return 0;
    default:
        *failed_doing = "posix_spawn_file_actions_addclose(invalid behavior)";
        return -1;
    }
}

/* Gives the child's pid, -1 for a failure with the step named, or -2 for a request this path does
   not handle. The caller must keep -2 apart from -1: it means nothing was started and the fork
   path should be tried. */
static pid_t do_spawn_posix(char* const args[], const char* workingDirectory, char** environment,
                            const struct std_handle* stdInHdl, const struct std_handle* stdOutHdl,
                            const struct std_handle* stdErrHdl, const gid_t* childGroup, const uid_t* childUser,
                            int flags, const char** failed_doing) {
    if (childGroup || childUser) return -2;
#if !__GLIBC_PREREQ(2, 34)
    if (flags & RUN_PROCESS_IN_CLOSE_FDS) return -2;
#endif
    posix_spawn_file_actions_t fa;
    posix_spawnattr_t sa;
    int r = posix_spawn_file_actions_init(&fa);
    if (r != 0) {
        errno = r;
        *failed_doing = "posix_spawn_file_actions_init";
        return -1;
    }
    r = posix_spawnattr_init(&sa);
    if (r != 0) {
        posix_spawn_file_actions_destroy(&fa);
        errno = r;
        *failed_doing = "posix_spawnattr_init";
        return -1;
    }
    /* Starting at -1 lets each failing step below jump to finish without setting a result. */
    pid_t pid = -1;
    short spawn_flags = 0;
    /* The attributes and file actions already exist here, so this refusal leaves through finish,
       which destroys them, where the earlier ones could return directly. */
    if (workingDirectory || (flags & (RUN_PROCESS_IN_NEW_GROUP | RUN_PROCESS_NEW_SESSION))) {
        pid = -2;
        goto finish;
    }
    if (setup_std_handle_spawn(0, stdInHdl, &fa, failed_doing) != 0) goto finish;
    if (setup_std_handle_spawn(1, stdOutHdl, &fa, failed_doing) != 0) goto finish;
    if (setup_std_handle_spawn(2, stdErrHdl, &fa, failed_doing) != 0) goto finish;
#if __GLIBC_PREREQ(2, 34)
    /* After the standard descriptors are in place: spawning keeps close_fds off the slower
       fork path, whose cost grows with the parent's memory. */
    if ((flags & RUN_PROCESS_IN_CLOSE_FDS) && (r = posix_spawn_file_actions_addclosefrom_np(&fa, 3)) != 0) {
        errno = r;
        *failed_doing = "posix_spawn_file_actions_addclosefrom_np";
        goto finish;
    }
#endif
    /* A signal the parent ignores stays ignored across exec, so an interactive parent that ignores
       SIGINT would pass that on. The set takes effect only with POSIX_SPAWN_SETSIGDEF among the
       flags. */
    if (flags & RESET_INT_QUIT_HANDLERS) {
        sigset_t ss;
        if (sigemptyset(&ss) == -1) {
            *failed_doing = "sigemptyset";
            goto finish;
        }
        if (sigaddset(&ss, SIGINT) == -1) {
            *failed_doing = "sigaddset(SIGINT)";
            goto finish;
        }
        if (sigaddset(&ss, SIGQUIT) == -1) {
            *failed_doing = "sigaddset(SIGQUIT)";
            goto finish;
        }
        if ((r = posix_spawnattr_setsigdefault(&sa, &ss)) != 0) {
            errno = r;
            *failed_doing = "posix_spawnattr_setsigdefault";
            goto finish;
        }
        spawn_flags |= POSIX_SPAWN_SETSIGDEF;
    }
    if ((r = posix_spawnattr_setflags(&sa, spawn_flags)) != 0) {
        errno = r;
        *failed_doing = "posix_spawnattr_setflags";
        goto finish;
    }
    /* posix_spawnp returns its error number instead of setting errno, hence the copy below. A null
       environment means the child gets the parent's. */
    r = posix_spawnp(&pid, args[0], &fa, &sa, args, environment ? environment : environ);
    if (r != 0) {
        errno = r;
        *failed_doing = "posix_spawnp";
        pid = -1;
    }
finish:;
    /* The destroy calls may change errno, which the caller reads together with the failed step. */
    int saved = errno;
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&sa);
    errno = saved;
    return pid;
}

/* ---- The fork path ---- */

/* The user's name, primary group and groups, looked up before fork: the child may not take
   locks (another thread may hold the allocator's or the name service's at fork). */
struct user_switch {
    uid_t uid;
    gid_t gid;
    gid_t* groups;
    int ngroups;
};

/* Fills us and returns 0, or returns -1 with nothing left allocated. On success us->groups belongs
   to the caller, which frees it on its parent-side paths. */
static int lookup_user(uid_t uid, struct user_switch* us) {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0) size = 16384;
    for (;;) {
        char* buf = malloc((size_t)size);
        if (!buf) return -1;
        struct passwd pw, *found = NULL;
        int r = getpwuid_r(uid, &pw, buf, (size_t)size, &found);
        /* The buffer was too small for the entry: retry with double the size, 16384 then 32768 and
           so on. */
        if (r == ERANGE) {
            free(buf);
            size *= 2;
            continue;
        }
        /* A user that does not exist is reported as success with a null result, so an error number
           has to be supplied. */
        if (r != 0 || !found) {
            free(buf);
            errno = r != 0 ? r : ENOENT;
            return -1;
        }
        us->uid = uid;
        us->gid = pw.pw_gid;
        int n = 16;
        for (;;) {
            gid_t* g = malloc(sizeof(gid_t) * (size_t)n);
            if (!g) {
                free(buf);
                return -1;
            }
            int want = n;
            /* With too few slots getgrouplist returns -1 and stores the count it needs: a user in
               20 groups fails with 16 and succeeds on the retry with 20. pw_name points into buf,
               so buf must outlive this loop. */
            if (getgrouplist(pw.pw_name, us->gid, g, &want) >= 0) {
                us->groups = g;
                us->ngroups = want;
                break;
            }
            free(g);
            n = want > n ? want : n * 2;
        }
        free(buf);
        return 0;
    }
}

/* Reports a failure from the forked child and ends it. The address of the text is sent, not its
   characters: the child is a copy of the parent, so a string literal has the same address in both.
   The parent reads the pointer first and errno second, so the order of the writes matters. _exit
   avoids running the parent's exit handlers and flushing its copied stdio buffers. */
__attribute__((noreturn)) static void child_failed(int pipe, const char* failed_doing) {
    int err = errno;
    ssize_t unused __attribute__((unused));
    unused = write(pipe, &failed_doing, sizeof(failed_doing));
    unused = write(pipe, &err, sizeof(err));
    _exit(127);
}

static void setup_std_handle_fork(int fd, const struct std_handle* hdl, int pipe) {
    switch (hdl->behavior) {
    case 0:
        /* EBADF means the descriptor was closed already, which is the state asked for. */
        if (close(fd) == -1 && errno != EBADF) child_failed(pipe, "close");
        return;
    case 1:
        if (hdl->use_fd != fd) {
            if (dup2(hdl->use_fd, fd) == -1) child_failed(pipe, "dup2");
        } else if (has_cloexec(fd)) {
            /* Unlike the spawn file action, a plain dup2 onto the same number changes nothing, so
               the flag has to be cleared directly. */
            fcntl(fd, F_SETFD, 0);
        }
        return;
    case 2:
        if (hdl->child_end != fd) {
            if (dup2(hdl->child_end, fd) == -1) child_failed(pipe, "dup2(child_end)");
            if (close(hdl->child_end) == -1) child_failed(pipe, "close(child_end)");
        } else {
            fcntl(fd, F_SETFD, 0);
        }
        if (close(hdl->parent_end) == -1) child_failed(pipe, "close(parent_end)");
        return;
    default:
        child_failed(pipe, "setup_std_handle_fork(invalid behavior)");
    }
}

/* Closes lo to hi inclusive, and nothing when lo is above hi. If the close_range system call
   fails, for instance on a kernel without it, descriptors are closed one by one, with get_max_fd
   ending the loop even when hi is the largest unsigned value. */
static void close_from(unsigned lo, unsigned hi) {
    if (lo > hi) return;
    if (syscall(SYS_close_range, lo, hi, 0) == 0) return;
    int max_fd = get_max_fd();
    for (unsigned fd = lo; fd <= hi && fd < (unsigned)max_fd; ++fd) close((int)fd);
}

static pid_t do_spawn_fork(char* const args[], const char* workingDirectory, char** environment,
                           const struct std_handle* stdInHdl, const struct std_handle* stdOutHdl,
                           const struct std_handle* stdErrHdl, const gid_t* childGroup, const uid_t* childUser,
                           int flags, const char** failed_doing) {
    struct user_switch us = {0, 0, NULL, 0};
    if (childUser && lookup_user(*childUser, &us) != 0) {
        *failed_doing = "getpwuid";
        return -1;
    }
    /* Without a group of its own, a switched user gets its primary group, never the parent's. */
    const int switch_group = childGroup || childUser;
    const gid_t gid = childGroup ? *childGroup : us.gid;

    /* The status pipe. A successful exec closes the child's write end and the parent reads end of
       file; a failed step writes to it first. */
    int pipe[2];
    if (pipe2(pipe, O_CLOEXEC) != 0) {
        free(us.groups);
        *failed_doing = "pipe";
        return -1;
    }
    for (int i = 0; i < 2; ++i) {
        /* The child rearranges 0 to 2 before exec, which would overwrite a status pipe sitting on
           one of those numbers. */
        pipe[i] = unshadow_pipe_fd(pipe[i], failed_doing);
        if (pipe[i] == -1) {
            int saved = errno;
            close(pipe[0]);
            close(pipe[1]);
            free(us.groups);
            errno = saved;
            return -1;
        }
    }

    /* Signals stay blocked across the fork so that no handler of the parent runs in the child
       before the handlers are reset. Each way out in the parent unblocks them and restarts the
       timer. */
    blockUserSignals();
    stopTimer();
    pid_t pid = fork();
    if (pid == -1) {
        int saved = errno;
        unblockUserSignals();
        startTimer();
        close(pipe[0]);
        close(pipe[1]);
        free(us.groups);
        errno = saved;
        *failed_doing = "fork";
        return -1;
    }

    if (pid == 0) {
        close(pipe[0]);
        if (flags & RUN_PROCESS_NEW_SESSION) setsid();
        if (flags & RUN_PROCESS_IN_NEW_GROUP) setpgid(0, 0);
        /* The group and the supplementary groups are set before setuid, because a process that has
           given up root may no longer change them. */
        if (switch_group && setgid(gid) != 0) child_failed(pipe[1], "setgid");
        if (childUser) {
            if (setgroups((size_t)us.ngroups, us.groups) != 0) child_failed(pipe[1], "initgroups");
            if (setuid(*childUser) != 0) child_failed(pipe[1], "setuid");
        }
        /* The parent's handlers mean nothing here: whatever it catches starts at the default. */
        for (int sig = 1; sig < NSIG; ++sig) {
            struct sigaction old;
            if (sigaction(sig, NULL, &old) == 0 && old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN) {
                struct sigaction dfl;
                memset(&dfl, 0, sizeof dfl);
                dfl.sa_handler = SIG_DFL;
                sigaction(sig, &dfl, NULL);
            }
        }
        /* Safe to unblock only after the loop above: a pending signal now meets its default
           action, not a handler copied from the parent. */
        unblockUserSignals();
        /* This comes after the user switch, so the new user's permissions decide whether the
           directory can be entered. A program name containing a slash but not starting with one is
           then resolved from this directory. */
        if (workingDirectory && chdir(workingDirectory) < 0) child_failed(pipe[1], "chdir");
        setup_std_handle_fork(0, stdInHdl, pipe[1]);
        setup_std_handle_fork(1, stdOutHdl, pipe[1]);
        setup_std_handle_fork(2, stdErrHdl, pipe[1]);
        if (flags & RUN_PROCESS_IN_CLOSE_FDS) {
            /* Closes everything above 2 except the status pipe, which must survive to report a
               failed exec. With it on 7, the ranges are 3 to 6 and 8 upwards; on 3, the first
               range is 3 to 2 and closes nothing. */
            close_from(3, (unsigned)pipe[1] - 1);
            close_from((unsigned)pipe[1] + 1, ~0u);
        }
        /* The loop above leaves ignored signals ignored; this sets the two to the default even
           then. */
        if (flags & RESET_INT_QUIT_HANDLERS) {
            struct sigaction dfl;
            memset(&dfl, 0, sizeof dfl);
            dfl.sa_handler = SIG_DFL;
            sigemptyset(&dfl.sa_mask);
            sigaction(SIGINT, &dfl, NULL);
            sigaction(SIGQUIT, &dfl, NULL);
        }
        if (environment) {
            execvpe(args[0], args, environment);
            child_failed(pipe[1], "execvpe");
        }
        execvp(args[0], args);
        child_failed(pipe[1], "execvp");
    }

    free(us.groups);
    /* Parent and child both set the group, so it exists whichever of them runs first; the result
       is ignored because the child may already have done it or reached exec. */
    if (flags & RUN_PROCESS_IN_NEW_GROUP) setpgid(pid, pid);
    /* The parent's copy of the write end must go before the read, or end of file would never
       arrive. */
    close(pipe[1]);
    const char* child_text = NULL;
    ssize_t n;
    do n = read(pipe[0], &child_text, sizeof child_text);
    while (n == -1 && errno == EINTR);
    if (n == -1) {
        *failed_doing = "read pipe";
        pid = -1;
    } else if (n > 0 && n != (ssize_t)sizeof child_text) {
        *failed_doing = "read pipe bad length";
        pid = -1;
    } else if (n == (ssize_t)sizeof child_text) {
        *failed_doing = child_text;
        int err = 0;
        do n = read(pipe[0], &err, sizeof err);
        while (n == -1 && errno == EINTR);
        if (n == (ssize_t)sizeof err) {
            errno = err;
        } else {
            *failed_doing = n == -1 ? "read pipe" : "read pipe bad length";
        }
        /* The child reported a failure and is exiting, so it is reaped here; the caller gets no
           pid to wait for. errno is kept across the wait. */
        int saved = errno, status;
        while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
        }
        errno = saved;
        pid = -1;
    }
    int saved = errno;
    close(pipe[0]);
    unblockUserSignals();
    startTimer();
    errno = saved;
    return pid;
}

/* ---- The entry points ---- */

pid_t runInteractiveProcess(char* const args[], const char* workingDirectory, char** environment, int fdStdIn,
                            int fdStdOut, int fdStdErr, int* pfdStdInput, int* pfdStdOutput, int* pfdStdError,
                            const gid_t* childGroup, const uid_t* childUser, int flags, const char** failed_doing) {
    struct std_handle hdls[3];
    const int requests[3] = {fdStdIn, fdStdOut, fdStdErr};
    *failed_doing = NULL;
    for (int i = 0; i < 3; ++i) {
        if (requests[i] == -2) {
            hdls[i].behavior = 0;
        } else if (requests[i] == -1) {
            int p[2];
            if (pipe2(p, O_CLOEXEC) != 0) {
                int saved = errno;
                /* Undoes the pipes made for earlier streams: if standard error's pipe fails, those
                   of input and output are closed. Streams using a caller's descriptor are left
                   alone. */
                for (int j = 0; j < i; ++j)
                    if (hdls[j].behavior == 2) {
                        close(hdls[j].parent_end);
                        close(hdls[j].child_end);
                    }
                errno = saved;
                *failed_doing = "pipe";
                return -1;
            }
            /* With a standard descriptor of ours closed, a pipe end can land on its number, and
               the child would then close it after putting another stream there: both ends go
               above 2. */
            for (int k = 0; k < 2; ++k) {
                int moved = unshadow_pipe_fd(p[k], failed_doing);
                if (moved == -1) {
                    int saved = errno;
                    /* p[k] still holds the original number, since a failed move does not close it,
                       and the other end is open whether or not it has moved. */
                    close(p[k]);
                    close(p[1 - k]);
                    for (int j = 0; j < i; ++j)
                        if (hdls[j].behavior == 2) {
                            close(hdls[j].parent_end);
                            close(hdls[j].child_end);
                        }
                    errno = saved;
                    return -1;
                }
                p[k] = moved;
            }
            hdls[i].behavior = 2;
            /* The child reads standard input and writes the other two. */
            hdls[i].parent_end = i == 0 ? p[1] : p[0];
            hdls[i].child_end = i == 0 ? p[0] : p[1];
        } else {
            hdls[i].behavior = 1;
            hdls[i].use_fd = requests[i];
        }
    }
    pid_t pid = do_spawn_posix(args, workingDirectory, environment, &hdls[0], &hdls[1], &hdls[2], childGroup,
                               childUser, flags, failed_doing);
    if (pid == -2)
        pid = do_spawn_fork(args, workingDirectory, environment, &hdls[0], &hdls[1], &hdls[2], childGroup,
                            childUser, flags, failed_doing);
    if (pid == -1) {
        int saved = errno;
        for (int i = 0; i < 3; ++i)
            if (hdls[i].behavior == 2) {
                close(hdls[i].parent_end);
                close(hdls[i].child_end);
            }
        errno = saved;
        return -1;
    }
    int* const out[3] = {pfdStdInput, pfdStdOutput, pfdStdError};
    for (int i = 0; i < 3; ++i)
        if (hdls[i].behavior == 2) {
            /* While the parent held the write end of the child's output, reading that pipe would
               never reach end of file. The parent's end now belongs to the caller; for a stream
               without a pipe the out parameter is not written. */
            close(hdls[i].child_end);
            *out[i] = hdls[i].parent_end;
        }
    return pid;
}

/* Turns a wait status into one number: exit(3) gives 3, death by SIGTERM gives -15. Any other
   status gives -1 and stores nothing. */
static int exit_code_of(int status, int* pExitCode) {
    if (WIFEXITED(status)) {
        *pExitCode = WEXITSTATUS(status);
        return 0;
    }
    if (WIFSIGNALED(status)) {
        *pExitCode = -WTERMSIG(status);
        return 0;
    }
    return -1;
}

int waitForProcess(pid_t pid, int* pExitCode) {
    int status;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return exit_code_of(status, pExitCode);
}

int getProcessExitCode(pid_t pid, int* pExitCode) {
    *pExitCode = 0;
    int status;
    /* WNOHANG makes waitpid return 0 at once while the child is still running. ECHILD means there
       is no such child left to wait for, which counts as ended with the 0 stored above. */
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == -1) return errno == ECHILD ? 1 : -1;
    if (r == 0) return 0;
    return exit_code_of(status, pExitCode) == 0 ? 1 : 0;
}

int terminateProcess(pid_t pid) { return kill(pid, SIGTERM) == 0; }
