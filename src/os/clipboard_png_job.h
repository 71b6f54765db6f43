// The PNG file of the program's own clipboard picture, made on a worker thread: a large picture
// takes a noticeable time to compress, and the program goes on taking input meanwhile while the
// program that asked for the file waits for its answer. One job at a time. Its thread is joined
// when its file is taken or the job is stopped, and at the latest when the program ends (a job
// still running then is cancelled). The worker touches only the pixels, its file and its flags, and
// wakes the pump when it ends (wake_event_pump), so that the clipboard's wake handler takes the
// file. GUI thread only.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

// How the file is made, on the worker thread; nil = rgba_to_png (os/clipboard_image.h), whose
// arguments it takes. Filled by tests only, with an encoder they hold back or let fail.
extern std::string (*clipboard_png_encoder)(const std::string& rgba, int32_t width, int32_t height,
                                            const std::atomic<bool>* cancel);

// Starts making the PNG of width x height pixels of 8-bit RGBA, which must stay as they are, where
// they are, until the job is taken or stopped. False (nothing started) while a job exists, or when
// no thread could be made: the caller then makes the file itself if it needs it.
bool png_job_start(const std::string& rgba, int32_t width, int32_t height);
// True from a start until the job is taken or stopped.
bool png_job_exists();
// True once the worker of the job has ended: png_job_take then does not wait.
bool png_job_ended();
// Waits for the worker, joins it and gives its file: empty when the encoder failed. The job is gone
// afterwards; empty when there was none.
std::string png_job_take();
// Cancels the worker, joins it and drops its file; nothing when there is no job.
void png_job_stop();
