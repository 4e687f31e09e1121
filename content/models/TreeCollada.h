#pragma once
// Writes the tree's node hierarchy as COLLADA through Assimp's exporter, which the engine's
// importer reads back node for node. The exporter stamps the file with the time of writing;
// the stamps are replaced by the fixed one of MeshCollada.h, so that the same tree gives the
// same bytes.
#include "content/models/TreeModel.h"

#include <string>

// The document: the root's node is the first (and only) child of the scene root; bark and
// leaf meshes get one material each, bark first.
std::string treeColladaText(const TreeModelNode& root);

// Creates missing parent folders; false (and a line on the error stream) when writing fails.
bool writeTreeCollada(const std::string& path, const TreeModelNode& root);
