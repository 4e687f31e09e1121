#pragma once
// Whether an OpenGL context is current on this thread. Wrappers that outlive the window
// (globals released at process exit) skip their deletes: the driver freed them with the context.
bool glContextCurrent();
