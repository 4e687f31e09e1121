#pragma once
// The film rendered frame by frame at a fixed step, for machines where real time is out of
// reach: frame k sees demo time k / fps, the window library's timer is set to that time before
// every frame, and no frame is dropped. Writes an MP4 through ffmpeg or PNG stills.

// Returns the process exit status: 0 when the output was written.
int runRecorder(int argc, char** argv);
