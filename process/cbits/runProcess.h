#pragma once
/* The child-process launcher. runInteractiveProcess starts a program with the standard streams
   requested (-2 closed, -1 a new pipe whose other end the parent gets, or a descriptor to use),
   trying posix_spawnp first and fork/exec for what a spawn cannot do (a working directory, a
   user or group switch, closing descriptors, a new process group or session). A failed launch
   gives -1 with errno set and *failed_doing pointing at a static text naming the step.

   Every descriptor the launcher makes is close-on-exec from its creation, so a program that
   another thread starts meanwhile inherits none of them; a descriptor that is already on its
   target number has close-on-exec cleared in the child.

   Exit codes: the exit status of a child that exited (0 to 255), or minus the signal number of
   a child killed by a signal. */
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    RUN_PROCESS_IN_CLOSE_FDS = 0x01,
    RUN_PROCESS_IN_NEW_GROUP = 0x02,
    RUN_PROCESS_DETACHED = 0x04,
    RUN_PROCESS_NEW_SESSION = 0x08,
    RUN_PROCESS_NEW_CONSOLE = 0x10,
    RESET_INT_QUIT_HANDLERS = 0x20
};

/* One standard stream of the child: 0 closed, 1 use `fd`, 2 a pipe (parent_end, child_end). */
struct std_handle {
    int behavior;
    union {
        int use_fd;
        int parent_end;
    };
    int child_end;
};

pid_t runInteractiveProcess(char* const args[], const char* workingDirectory, char** environment, int fdStdIn,
                            int fdStdOut, int fdStdErr, int* pfdStdInput, int* pfdStdOutput, int* pfdStdError,
                            const gid_t* childGroup, const uid_t* childUser, int flags, const char** failed_doing);

/* 0 with the code stored, -1 with errno set (EINTR when a signal interrupted the wait). */
int waitForProcess(pid_t pid, int* pExitCode);
/* 1 with the code stored when the child has ended (0 stored for a child reaped elsewhere),
   0 while it runs, -1 with errno set. Never blocks. */
int getProcessExitCode(pid_t pid, int* pExitCode);
/* 1 when SIGTERM was sent, 0 otherwise. */
int terminateProcess(pid_t pid);

/* The launcher's steps, for its tests. */
int get_max_fd(void);
int unshadow_pipe_fd(int fd, const char** failed_doing);

#ifdef __cplusplus
}
#endif
