#pragma once
// Asks whether any sample passed (depth test, discard) in the draws between begin and end, so
// that work which would only process an empty image can be left out.
#include "gl/GLName.h"

#include <cstdint>

void deleteQuery(uint32_t name);

class AnySamplesQuery {
public:
    AnySamplesQuery();

    // Counts the draws from here to `end`; one query at a time.
    void begin() const;
    void end() const;
    // Waits for the counted draws to finish.
    bool anyPassed() const;

    GLName<deleteQuery> query;
};
