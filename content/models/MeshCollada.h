#pragma once
// Writes one mesh as a COLLADA model through Assimp's exporter, for the models the engine reads
// as .dae.
// The exporter stamps the time of export into the file; that stamp is replaced by a fixed one,
// so the same mesh gives the same bytes on every run.
#include "content/models/Mesh.h"

#include <string>

// The stamp written as the file's creation and modification time.
inline constexpr const char* MeshColladaTimestamp = "2000-01-01T00:00:00";

// The whole file as text: one node and one triangle mesh called `name`, with positions,
// normals and one set of texture coordinates. Empty (after a line on the error stream) when
// the exporter fails.
std::string meshColladaText(const Mesh& mesh, const std::string& name);

// Creates missing parent folders; false (and a line on the error stream) when writing fails.
bool writeMeshCollada(const std::string& path, const Mesh& mesh, const std::string& name);
