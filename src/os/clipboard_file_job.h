// The files of the program's own clipboard picture (its PNG and its BMP), each made on a worker
// thread: a large picture takes a noticeable time to encode, and the program goes on taking input
// meanwhile while the program that asked for the file waits for its answer. One job per kind of
// file at a time. A job's thread is joined when its file is taken or the job is stopped, and at the
// latest when the program ends (a job still running then is cancelled). The worker touches only the
// pixels, its file and its flags, and wakes the pump when it ends (wake_event_pump), so that the
// clipboard's wake handler takes the file. GUI thread only.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

// The kinds of file, each with a job of its own.
enum tclipfile : int32_t { clip_file_png, clip_file_bmp, clip_file_kinds };

// How a file is made, on the worker thread; nil = the kind's own encoder (rgba_to_png or
// rgba_to_bmp, os/clipboard_image.h), whose other arguments it takes. Filled by tests only, with an
// encoder they hold back or let fail.
extern std::string (*clipboard_file_encoder)(tclipfile kind, const std::string& rgba, int32_t width, int32_t height,
                                             const std::atomic<bool>* cancel);

// Starts making the file of the kind from width x height pixels of 8-bit RGBA, which must stay as
// they are, where they are, until the job is taken or stopped. False (nothing started) while a job
// of the kind exists, or when no thread could be made: the caller then makes the file itself if it
// needs it.
bool file_job_start(tclipfile kind, const std::string& rgba, int32_t width, int32_t height);
// True from a start until the job is taken or stopped.
bool file_job_exists(tclipfile kind);
// True once the worker of the job has ended: file_job_take then does not wait.
bool file_job_ended(tclipfile kind);
// Waits for the worker, joins it and gives its file: empty when the encoder failed. The job is gone
// afterwards; empty when there was none.
std::string file_job_take(tclipfile kind);
// Cancels the worker, joins it and drops its file; nothing when there is no job.
void file_job_stop(tclipfile kind);
// The file of the kind made here and now, by the same encoder a job uses (empty when it fails).
std::string clipboard_file_now(tclipfile kind, const std::string& rgba, int32_t width, int32_t height);
