/*
 * Brackets draws in a GL occlusion query and reads back a yes-or-no answer.
 */
#include "gl/AnySamplesQuery.h"

#include <epoxy/gl.h>

void deleteQuery(uint32_t name)
{
    glDeleteQueries(1, &name);
}

namespace {

// Only reserves a name; the query object itself first exists once begin has run, so anyPassed
// needs that first.
GLuint newQuery()
{
    GLuint name = 0;
    glGenQueries(1, &name);
    return name;
}

} // namespace

AnySamplesQuery::AnySamplesQuery() : query(newQuery()) {}

void AnySamplesQuery::begin() const
{
    glBeginQuery(GL_ANY_SAMPLES_PASSED, query.id);
}

void AnySamplesQuery::end() const
{
    glEndQuery(GL_ANY_SAMPLES_PASSED);
}

bool AnySamplesQuery::anyPassed() const
{
    GLuint passed = 0;
    glGetQueryObjectuiv(query.id, GL_QUERY_RESULT, &passed);
    return passed != 0;
}
