// The pipe the program's thread wakes a window thread with, which polls its read end beside
// its display connection: made before the thread starts, closed once it has ended.
#pragma once

#include <string>

// Makes the pipe; the failure line, empty when it is made.
std::string OpenWakePipe();
// The end the window thread polls; -1 without a pipe.
int WakePipeReadEnd();
// Writes one byte; a full pipe already holds a wake-up the thread has yet to read.
void SendWake();
// Reads what the read end `fd` holds, once the thread has woken.
void DrainWakePipe(int fd);
// Closes both ends.
void CloseWakePipe();
