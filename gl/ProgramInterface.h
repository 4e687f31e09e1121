#pragma once
// What objects built against a linked program keep of it, beyond its uniforms (those are
// looked up on every use): the attribute locations its vertex arrays cached when they were
// made, and the record its transform feedback captures into the flocks' buffers. A rebuilt
// program stands in for the old one only when both are unchanged; ShaderProgram::rebuild asks.
#include <cstdint>
#include <string>

// Empty when every active attribute of `next` sits where `current` has it and no location
// comes to mean another attribute; otherwise why not, naming the attribute. Built-ins ("gl_")
// have no location and are passed over.
std::string attributeLocationChange(uint32_t current, uint32_t next);

// Empty when both programs capture the same varyings, in the same order, with the same types,
// sizes and buffer mode; otherwise the first difference.
std::string capturedVaryingsChange(uint32_t current, uint32_t next);
