// The spline file reader: any text gives records with a non-zero count, without a crash.
#include "anim/Spline.h"

#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    bool readError = false;
    for (const SplineFileRecord& record : parseSplineRecords(in, readError))
        if (record.count == 0)
            std::abort();
    return 0;
}
