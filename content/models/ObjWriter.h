#pragma once
// Writes meshes as Wavefront OBJ for the engine's importer: one "v", "vt" and "vn" line per
// vertex and triangular "f a/a/a b/b/b c/c/c" faces. Numbers have a fixed five decimals, so the
// same mesh gives the same bytes on every run and platform.
#include "content/models/Mesh.h"

#include <string>

// The whole file as text; `name` goes into the "o" line that names the object.
std::string objText(const Mesh& mesh, const std::string& name);

// Creates missing parent folders; false (and a line on the error stream) when writing fails.
bool writeObj(const std::string& path, const Mesh& mesh, const std::string& name);
