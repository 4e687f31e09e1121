/*
 * Takes two readings without keeping state between calls: resident memory from the kernel's statm
 * file, and a GL object count made by asking about each name in turn, which needs a current
 * context on the calling thread.
 */
#include "app/record/ResourceProbe.h"

#include <epoxy/gl.h>
#include <unistd.h>

#include <fstream>

double residentMiB()
{
    std::ifstream statm("/proc/self/statm");
    unsigned long long size = 0, resident = 0;
    // Both fields count pages, not bytes: 25600 resident pages of 4096 bytes come out as 100 MiB.
    if (!(statm >> size >> resident))
        return 0.0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Makes ten queries per name, so the default of 20000 costs 200,000 GL calls. A number in use by
// two kinds counts twice.
int liveGLObjects(unsigned int highestName)
{
    // Names are handed out from 1 upwards per kind; asking for a name never made is harmless.
    int live = 0;
    for (GLuint name = 1; name <= highestName; ++name)
        live += (glIsTexture(name) ? 1 : 0) + (glIsBuffer(name) ? 1 : 0) + (glIsVertexArray(name) ? 1 : 0) +
                (glIsFramebuffer(name) ? 1 : 0) + (glIsRenderbuffer(name) ? 1 : 0) + (glIsProgram(name) ? 1 : 0) +
                (glIsShader(name) ? 1 : 0) + (glIsQuery(name) ? 1 : 0) + (glIsTransformFeedback(name) ? 1 : 0) +
                (glIsSampler(name) ? 1 : 0);
    return live;
}
