#pragma once
// What a long run holds on to: the process's resident memory and the GL objects alive in the
// current context, for the recorder's resource report (a soak reads it to see both stay flat).

// Resident memory of this process, MiB (0 when the kernel does not say).
double residentMiB();

// GL object names alive in the current context: textures, buffers, vertex arrays, framebuffers,
// renderbuffers, programs, shaders, queries, transform feedbacks and samplers among the first
// `highestName` names of each kind.
int liveGLObjects(unsigned int highestName = 20000);
