/*
 * Builds the whole file in one string, then writes it in a single call. Positions, coordinates and
 * normals go out as three blocks in vertex order, so one index serves for all three in a face.
 */
#include "content/models/ObjWriter.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

// Five decimals; values that would print as "-0.00000" print as "0.00000".
void appendNumber(std::string& out, float value)
{
    char buffer[32];
    // The limit is half the last decimal: -0.000004 becomes 0.0 and loses its sign, while -0.00001
    // is kept.
    const double v = std::abs(double(value)) < 0.000005 ? 0.0 : double(value);
    std::snprintf(buffer, sizeof buffer, " %.5f", v);
    out += buffer;
}

} // namespace

std::string objText(const Mesh& mesh, const std::string& name)
{
    std::string out;
    out.reserve(mesh.vertexCount() * 96 + mesh.triangleCount() * 40);
    out += "# Quillmere content generator\no " + name + "\n";
    for (const glm::vec3& p : mesh.positions) {
        out += "v";
        appendNumber(out, p.x);
        appendNumber(out, p.y);
        appendNumber(out, p.z);
        out += "\n";
    }
    for (const glm::vec2& t : mesh.uvs) {
        out += "vt";
        appendNumber(out, t.x);
        appendNumber(out, t.y);
        out += "\n";
    }
    for (const glm::vec3& n : mesh.normals) {
        out += "vn";
        appendNumber(out, n.x);
        appendNumber(out, n.y);
        appendNumber(out, n.z);
        out += "\n";
    }
    // OBJ counts from 1; each vertex has its own position, coordinate and normal line.
    char buffer[96];
    // Indices 0, 1, 2 give "f 1/1/1 2/2/2 3/3/3"; one or two left over at the end are dropped.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const unsigned a = mesh.indices[t] + 1, b = mesh.indices[t + 1] + 1, c = mesh.indices[t + 2] + 1;
        std::snprintf(buffer, sizeof buffer, "f %u/%u/%u %u/%u/%u %u/%u/%u\n", a, a, a, b, b, b, c, c, c);
        out += buffer;
    }
    return out;
}

bool writeObj(const std::string& path, const Mesh& mesh, const std::string& name)
{
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent to create. Passing error makes a failure here not throw.
    if (!parent.empty())
        std::filesystem::create_directories(parent, error);
    // Binary mode keeps "\n" from becoming "\r\n" on Windows.
    std::ofstream file(path, std::ios::binary);
    const std::string text = objText(mesh, name);
    file.write(text.data(), std::streamsize(text.size()));
    // A failed open leaves the stream failed too, so this test also catches that.
    if (!file) {
        std::cerr << "writeObj(): can't write " << path << std::endl;
        return false;
    }
    return true;
}
