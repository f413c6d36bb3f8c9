// Support for builds with the address sanitizer's leak checker.
#pragma once

// Keeps every library loaded so far that has thread-local storage (the GL driver a
// display brings in) loaded until the process ends. Does nothing in other builds.
//
// Closing the display unloads the driver before the leak checker runs at exit; the
// checker still walks each thread's record of the driver's thread-local block, reads
// freed memory and crashes instead of reporting. Call once a display exists.
void keep_thread_storage_libraries();
