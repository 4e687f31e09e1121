// model-preview: renders a Wavefront OBJ, or any other model file Assimp reads (COLLADA node
// hierarchies included), with its texture from four sides into one PNG, so a person can look
// at generated models without running the demo. Back faces are culled as in the engine, so
// wrongly wound triangles show as holes.
//
//   model-preview MODEL TEXTURE.png OUT.png [--focus X Y Z RADIUS] [--mark X Y Z]...
//                 [--texture2 PNG] [--rotate-x DEGREES] [--scale X Y Z]
//
// --focus frames a sphere instead of the whole model; --mark draws a red dot (seen through the
// model) at a model-space point, to check where fires or other attachments sit. For files read
// through Assimp, --texture2 gives the meshes of the second and later materials their own
// texture, cut out where its alpha is below one half and drawn from both sides (leaf cards);
// --rotate-x and --scale place the model as the scene does (a z-up tree: -90 and its scale).
// Needs an X display; run it under xvfb-run -a -s "-screen 0 1280x720x24".
#include "base/ImageWriter.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <epoxy/gl.h>
#include <GLFW/glfw3.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Edge of one square view in pixels; two columns and two rows make a picture of 1200 x 1200.
constexpr int Tile = 600;
constexpr int Columns = 2;
constexpr int Rows = 2;
constexpr float Pi = 3.14159265358979f;

// The one vertex layout for model, ground and marks. Positions and normals are already in world
// space, so the shaders need no model matrix. uploadVertices takes stride and offsets from this
// struct, but a new member also needs its own attribute there.
struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

// Reads v/vt/vn lines and triangular "f a/b/c" faces; anything else is skipped. Faces with
// more than three corners are reported, since the engine expects triangles only.
bool loadObj(const std::string& path, std::vector<Vertex>& out)
{
    std::ifstream file(path);
    if (!file) {
        std::cerr << "model-preview: can't read " << path << std::endl;
        return false;
    }
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    std::string line;
    // Counted from 1, skipped lines included, so that the messages match what a text editor shows.
    int lineNumber = 0;
    while (std::getline(file, line)) {
        ++lineNumber;
        std::istringstream in(line);
        std::string tag;
        in >> tag;
        if (tag == "v") {
            glm::vec3 p;
            in >> p.x >> p.y >> p.z;
            positions.push_back(p);
        } else if (tag == "vn") {
            glm::vec3 n;
            in >> n.x >> n.y >> n.z;
            normals.push_back(n);
        } else if (tag == "vt") {
            glm::vec2 t;
            in >> t.x >> t.y;
            uvs.push_back(t);
        } else if (tag == "f") {
            // Corners are gathered before they are counted, so a quad or a two-cornered face is
            // refused before any of its vertices is stored.
            std::vector<std::string> corners;
            std::string corner;
            while (in >> corner)
                corners.push_back(corner);
            if (corners.size() != 3) {
                std::cerr << "model-preview: line " << lineNumber << " is not a triangle" << std::endl;
                return false;
            }
            for (const std::string& c : corners) {
                int p = 0, t = 0, n = 0;
                // Needs all three indices: "5//2" yields only one number and is refused. Indices
                // count from 1 and must point to lines already read, so 0, negative (relative)
                // indices and forward references fail as well.
                if (std::sscanf(c.c_str(), "%d/%d/%d", &p, &t, &n) != 3 || p < 1 || t < 1 || n < 1 ||
                    size_t(p) > positions.size() || size_t(t) > uvs.size() || size_t(n) > normals.size()) {
                    std::cerr << "model-preview: line " << lineNumber << " needs position/uv/normal indices"
                              << std::endl;
                    return false;
                }
                // Corners are written out in full without an index buffer: three vertices per
                // triangle, shared ones repeated. Main relies on this when it divides by 3 and
                // draws with glDrawArrays.
                out.push_back({positions[size_t(p - 1)], normals[size_t(n - 1)], uvs[size_t(t - 1)]});
            }
        }
    }
    // A file that has no faces counts as a failure, so after success there is at least one
    // triangle to measure and frame.
    return !out.empty();
}

// Every mesh of every node, moved by the node's transformation and those above it, as the
// importer delivers it to the engine (tangents computed, triangulated). Vertices of meshes
// with material index 1 or more go to `second`.
bool loadWithAssimp(const std::string& path, const glm::mat4& placement, std::vector<Vertex>& first,
                    std::vector<Vertex>& second)
{
    // Owns the scene and frees it on return, which is why the vertices are copied out and no
    // pointer into the scene is kept.
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, aiProcess_CalcTangentSpace | aiProcess_Triangulate);
    if (!scene || !scene->mRootNode) {
        std::cerr << "model-preview: can't read " << path << ": " << importer.GetErrorString() << std::endl;
        return false;
    }
    // A node still to be handled, with the accumulated transformation of everything above it.
    struct Visit {
        const aiNode* node;
        glm::mat4 parent;
    };
    // An explicit stack replaces recursion. The placement acts as the root's parent, so --rotate-x
    // and --scale apply outside the file's own hierarchy.
    std::vector<Visit> pending{{scene->mRootNode, placement}};
    while (!pending.empty()) {
        // Copied before the pop, which destroys the stack's element.
        const Visit visit = pending.back();
        pending.pop_back();
        glm::mat4 local(1.0f);
        // Assimp indexes a matrix by row then column, glm by column then row. The x translation,
        // row 0 and column 3 in Assimp, therefore goes to local[3][0]; without the swap the matrix
        // would be transposed.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                local[c][r] = visit.node->mTransformation[unsigned(r)][unsigned(c)];
        // The parent stands on the left: a vertex is moved by its own node first, then by the
        // nodes above.
        const glm::mat4 world = visit.parent * local;
        // The inverse transpose keeps normals perpendicular under uneven scaling. With scale (2,
        // 1, 1), a normal along (1, 1, 0) becomes (0.5, 1, 0), still at right angles to the edge
        // (1, -1, 0), which has become (2, -1, 0).
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
        for (unsigned int m = 0; m < visit.node->mNumMeshes; ++m) {
            // Nodes hold indices into the scene's mesh list, so a mesh used by two nodes is
            // written out twice, each time with that node's transformation.
            const aiMesh& mesh = *scene->mMeshes[visit.node->mMeshes[m]];
            std::vector<Vertex>& out = mesh.mMaterialIndex > 0 ? second : first;
            for (unsigned int f = 0; f < mesh.mNumFaces; ++f) {
                // Triangulation leaves points and lines as they are; they are skipped here, since
                // the output must stay a plain list of triangles.
                if (mesh.mFaces[f].mNumIndices != 3)
                    continue;
                for (unsigned int k = 0; k < 3; ++k) {
                    const unsigned int i = mesh.mFaces[f].mIndices[k];
                    const aiVector3D& p = mesh.mVertices[i];
                    // A mesh without normals is lit as if it faced straight up, and one without
                    // texture coordinates takes the texel at (0, 0).
                    const aiVector3D n = mesh.HasNormals() ? mesh.mNormals[i] : aiVector3D(0.0f, 1.0f, 0.0f);
                    const aiVector3D t = mesh.HasTextureCoords(0) ? mesh.mTextureCoords[0][i] : aiVector3D();
                    // The 1 in the fourth component lets translations act on positions. The normal
                    // goes through a 3 x 3 matrix, so it is not translated, and is normalised
                    // because scaling changes its length.
                    out.push_back({glm::vec3(world * glm::vec4(p.x, p.y, p.z, 1.0f)),
                                   glm::normalize(normalMatrix * glm::vec3(n.x, n.y, n.z)), glm::vec2(t.x, t.y)});
                }
            }
        }
        // The last child is taken from the stack first, which affects the order of the vertices
        // but not their positions.
        for (unsigned int c = 0; c < visit.node->mNumChildren; ++c)
            pending.push_back({visit.node->mChildren[c], world});
    }
    // Either list may be empty by itself, for example when the materials all have index 1 or more;
    // only both together mean failure.
    return !first.empty() || !second.empty();
}

// RGBA pixels, bottom row first as GL wants them.
bool loadPng(const std::string& path, int& width, int& height, std::vector<unsigned char>& pixels)
{
    png_image image;
    // libpng's simplified interface expects the structure zeroed, with the version set, before the
    // first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        std::cerr << "model-preview: can't read " << path << ": " << image.message << std::endl;
        return false;
    }
    // Set between reading the header and reading the pixels: libpng then converts grey, palette or
    // RGB files to four 8-bit channels, opaque where the file has no alpha.
    image.format = PNG_FORMAT_RGBA;
    width = int(image.width);
    height = int(image.height);
    // The size follows from the format chosen above, so this has to come after it: a 2 x 2 picture
    // takes 2 x 2 x 4 = 16 bytes.
    pixels.resize(PNG_IMAGE_SIZE(image));
    // A negative row stride stores the file's first row last.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), -int(PNG_IMAGE_ROW_STRIDE(image)), nullptr)) {
        std::cerr << "model-preview: can't decode " << path << ": " << image.message << std::endl;
        return false;
    }
    return true;
}

// A compile error is printed, but the shader is returned all the same. The program built from it
// fails to link, and GL records an error when main uses that program.
GLuint compile(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::cerr << "model-preview: shader: " << log << std::endl;
    }
    return shader;
}

// Builds a program from the two sources. If linking fails, glUseProgram raises a GL error, and
// main's glGetError at the end turns it into exit code 1.
GLuint link(const char* vertex, const char* fragment)
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, vertex));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragment));
    glLinkProgram(program);
    return program;
}

// Locations 0, 1 and 2 are fixed here and must match the attribute numbers in uploadVertices.
const char* const ModelVertex = R"(#version 420 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
uniform mat4 viewProjection;
out vec3 worldNormal;
out vec2 texCoord;
void main()
{
    worldNormal = normal;
    texCoord = uv;
    gl_Position = viewProjection * vec4(position, 1.0);
}
)";

// The demo's sun, a sky-blue fill from above and a dim bounce from below.
const char* const ModelFragment = R"(#version 420 core
in vec3 worldNormal;
in vec2 texCoord;
uniform sampler2D diffuse;
uniform vec3 tint;
uniform bool textured;
uniform bool cutOut;
out vec4 colour;
void main()
{
    vec4 texel = texture(diffuse, texCoord);
    if (cutOut && texel.a < 0.5)
        discard;
    vec3 n = normalize(worldNormal);
    vec3 sun = normalize(vec3(-0.4, 0.7, 0.5));
    float direct = max(dot(n, sun), 0.0);
    vec3 ambient = mix(vec3(0.16, 0.15, 0.13), vec3(0.3, 0.34, 0.42), 0.5 + 0.5 * n.y);
    vec3 albedo = textured ? texel.rgb : tint;
    colour = vec4(albedo * (ambient + vec3(1.0, 0.97, 0.9) * direct), 1.0);
}
)";

// Reads the position alone, although the marks carry the full vertex layout. The point size of 9
// pixels takes effect only while GL_PROGRAM_POINT_SIZE is enabled, which main does before drawing
// the marks.
const char* const MarkVertex = R"(#version 420 core
layout(location = 0) in vec3 position;
uniform mat4 viewProjection;
void main()
{
    gl_Position = viewProjection * vec4(position, 1.0);
    gl_PointSize = 9.0;
}
)";

const char* const MarkFragment = R"(#version 420 core
out vec4 colour;
void main()
{
    colour = vec4(1.0, 0.1, 0.05, 1.0);
}
)";

// Copies the vertices into a new buffer and returns the vertex array that refers to it. The
// buffer's name is not kept, and neither is the vertex count, which the caller passes to
// glDrawArrays. The new vertex array stays bound afterwards.
GLuint uploadVertices(const std::vector<Vertex>& vertices)
{
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    return vao;
}

GLuint uploadTexture(int width, int height, const std::vector<unsigned char>& pixels)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Four bytes per texel keep each row a multiple of 4, so GL's default unpack alignment fits
    // any width. The pixels must start with the bottom row, as loadPng stores them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The minifying filter below reads mipmaps; without them the texture would be incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

// A multisampled colour and depth target of one tile, and a plain one to resolve it into.
struct Target {
    GLuint msFramebuffer = 0, resolveFramebuffer = 0;

    // Needs a current GL context. The GL objects are not deleted singly; they go with the context
    // when main destroys the window.
    Target()
    {
        GLuint colour = 0, depth = 0, resolved = 0;
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, Tile, Tile);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        // The sample count must equal the colour buffer's, or the framebuffer would be incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_DEPTH_COMPONENT24, Tile, Tile);
        glGenFramebuffers(1, &msFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, msFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        // No depth buffer on this side, as only colour is copied over.
        glGenRenderbuffers(1, &resolved);
        glBindRenderbuffer(GL_RENDERBUFFER, resolved);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, Tile, Tile);
        glGenFramebuffers(1, &resolveFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolved);
    }
};

// Camera direction as seen from the model's centre: azimuth 0 looks from +z and 90 from +x, and a
// negative elevation looks up from below.
struct View {
    float azimuthDegrees;
    float elevationDegrees;
};

// Three views around the model from slightly above, and one from below.
const View Views[Columns * Rows] = {{30.0f, 18.0f}, {150.0f, 8.0f}, {260.0f, 48.0f}, {340.0f, -22.0f}};

} // namespace

// Options and files are dealt with before any window exists, so bad input ends the run without a
// display. Exit code 2 means a wrong command line, 1 a failure in loading, GL or writing, and 0
// that the picture was written.
int main(int argc, char** argv)
{
    if (argc < 4) {
        std::cerr << "usage: model-preview MODEL TEXTURE.png OUT.png [--focus X Y Z RADIUS] [--mark X Y Z]..."
                     " [--texture2 PNG] [--rotate-x DEGREES] [--scale X Y Z]"
                  << std::endl;
        return 2;
    }
    bool focused = false;
    glm::vec3 focus(0.0f);
    float focusRadius = 1.0f;
    std::vector<glm::vec3> marks;
    std::string secondTexture;
    float rotateX = 0.0f;
    glm::vec3 scale(1.0f);
    // Starts after the three file names. An option is accepted only if all its values are present,
    // so a --focus with three numbers falls through to the error branch. Repeated options
    // overwrite earlier values, except --mark, which adds a point.
    for (int i = 4; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--texture2" && i + 1 < argc) {
            secondTexture = argv[++i];
        } else if (flag == "--rotate-x" && i + 1 < argc) {
            rotateX = std::stof(argv[++i]);
        } else if (flag == "--scale" && i + 3 < argc) {
            scale = {std::stof(argv[i + 1]), std::stof(argv[i + 2]), std::stof(argv[i + 3])};
            i += 3;
        } else if (flag == "--focus" && i + 4 < argc) {
            focus = {std::stof(argv[i + 1]), std::stof(argv[i + 2]), std::stof(argv[i + 3])};
            focusRadius = std::stof(argv[i + 4]);
            focused = true;
            i += 4;
        } else if (flag == "--mark" && i + 3 < argc) {
            marks.emplace_back(std::stof(argv[i + 1]), std::stof(argv[i + 2]), std::stof(argv[i + 3]));
            i += 3;
        } else {
            std::cerr << "model-preview: unknown or incomplete option " << flag << std::endl;
            return 2;
        }
    }

    std::vector<Vertex> vertices;
    std::vector<Vertex> cutOutVertices;
    int texWidth = 0, texHeight = 0;
    std::vector<unsigned char> texels;
    int texWidth2 = 0, texHeight2 = 0;
    std::vector<unsigned char> texels2;
    const std::string modelPath = argv[1];
    // The comparison is case-sensitive: "tree.OBJ" goes to Assimp. The length test comes first
    // because size() - 4 would wrap around for shorter names.
    const bool obj = modelPath.size() >= 4 && modelPath.compare(modelPath.size() - 4, 4, ".obj") == 0;
    // Scaling acts first, along the file's own axes, then the rotation about x: -90 degrees turns
    // (0, 0, 1) into (0, 1, 0), z-up into y-up. Focus and marks are not passed through this
    // matrix, so they are given in the coordinates after placement.
    const glm::mat4 placement =
        glm::scale(glm::rotate(glm::mat4(1.0f), glm::radians(rotateX), glm::vec3(1.0f, 0.0f, 0.0f)), scale);
    // The placement reaches Assimp files only; an OBJ read by loadObj keeps its coordinates
    // whatever --rotate-x and --scale say.
    if (!(obj ? loadObj(modelPath, vertices) : loadWithAssimp(modelPath, placement, vertices, cutOutVertices)) ||
        !loadPng(argv[2], texWidth, texHeight, texels))
        return 1;
    if (!secondTexture.empty() && !loadPng(secondTexture, texWidth2, texHeight2, texels2))
        return 1;

    // Starts inside out, so the first vertex sets both corners. The loaders guarantee at least one
    // vertex.
    glm::vec3 low(1e30f), high(-1e30f);
    for (const std::vector<Vertex>* set : {&vertices, &cutOutVertices})
        for (const Vertex& v : *set) {
            low = glm::min(low, v.position);
            high = glm::max(high, v.position);
        }
    const glm::vec3 centre = focused ? focus : 0.5f * (low + high);
    // Half the box's diagonal, so the sphere encloses the whole box: 2 x 4 x 4 has a diagonal of 6
    // and a radius of 3.
    const float radius = focused ? focusRadius : 0.5f * glm::length(high - low);
    std::cout << "model-preview: " << (vertices.size() + cutOutVertices.size()) / 3 << " triangles, box (" << low.x
              << ", " << low.y << ", " << low.z << ") to (" << high.x << ", " << high.y << ", " << high.z << ")"
              << std::endl;

    if (!glfwInit()) {
        std::cerr << "model-preview: GLFW could not initialise (is there an X display?)" << std::endl;
        return 1;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 2);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    // The window exists for its context alone. Drawing goes to Target's own framebuffers, so the
    // window's size does not limit the picture.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(64, 64, "model-preview", nullptr, nullptr);
    if (!window) {
        std::cerr << "model-preview: no OpenGL 4.2 core context" << std::endl;
        glfwTerminate();
        return 1;
    }
    // The GL calls below depend on this context being current on this thread.
    glfwMakeContextCurrent(window);

    const GLuint modelProgram = link(ModelVertex, ModelFragment);
    const GLuint markProgram = link(MarkVertex, MarkFragment);
    const GLuint modelVao = uploadVertices(vertices);
    const GLuint texture = uploadTexture(texWidth, texHeight, texels);
    // 0 also serves as the flag for "nothing to draw" in the loop below.
    const GLuint cutOutVao = cutOutVertices.empty() ? 0 : uploadVertices(cutOutVertices);
    // Without --texture2 the later materials share the first texture, and its alpha then decides
    // what is cut out.
    const GLuint texture2 = texels2.empty() ? texture : uploadTexture(texWidth2, texHeight2, texels2);
    std::vector<Vertex> markVertices;
    for (const glm::vec3& m : marks)
        markVertices.push_back({m, glm::vec3(0.0f), glm::vec2(0.0f)});
    const GLuint markVao = markVertices.empty() ? 0 : uploadVertices(markVertices);
    // A ground disc at y = 0 in a flat grass green, as the models stand on the island.
    std::vector<Vertex> ground;
    // The model's distance from the origin is added to three radii: radius 2 and centre (0, 3, 4)
    // give 6 + 5 = 11.
    const float groundRadius = 3.0f * radius + glm::length(centre);
    // 48 sectors of 7.5 degrees. The corner order centre, b, a runs clockwise seen from above,
    // which makes the upper side a back face, so the disc has to be drawn with culling off.
    for (int k = 0; k < 48; ++k) {
        const float a = 2.0f * Pi * float(k) / 48.0f, b = 2.0f * Pi * float(k + 1) / 48.0f;
        const glm::vec3 up(0.0f, 1.0f, 0.0f);
        ground.push_back({glm::vec3(centre.x, 0.0f, centre.z), up, glm::vec2(0.0f)});
        ground.push_back({glm::vec3(centre.x + groundRadius * std::cos(b), 0.0f, centre.z - groundRadius * std::sin(b)), up, glm::vec2(0.0f)});
        ground.push_back({glm::vec3(centre.x + groundRadius * std::cos(a), 0.0f, centre.z - groundRadius * std::sin(a)), up, glm::vec2(0.0f)});
    }
    const GLuint groundVao = uploadVertices(ground);
    // The disc is left out when the model reaches a quarter of its height or more below y = 0. A
    // box from -0.5 to 3.5 gets one (-0.5 > -1), a box from -1 to 3 does not (-1 > -1 fails).
    const bool showGround = low.y > -0.25f * (high.y - low.y);

    Target target;
    Image montage(Tile * Columns, Tile * Rows, 3);
    std::vector<unsigned char> readback(size_t(Tile) * Tile * 4);
    for (int t = 0; t < Columns * Rows; ++t) {
        const float azimuth = glm::radians(Views[t].azimuthDegrees);
        const float elevation = glm::radians(Views[t].elevationDegrees);
        // Unit vector from the centre towards the camera.
        const glm::vec3 direction(std::cos(elevation) * std::sin(azimuth), std::sin(elevation),
                                  std::cos(elevation) * std::cos(azimuth));
        const float fov = glm::radians(35.0f);
        // The sine, not the tangent, puts the camera where the edges of its view just touch the
        // sphere; 1.08 adds a margin. With half of 35 degrees the distance is 1.08 / 0.3007, about
        // 3.59 radii.
        const float distance = 1.08f * radius / std::sin(0.5f * fov);
        const glm::mat4 view = glm::lookAt(centre + distance * direction, centre, glm::vec3(0.0f, 1.0f, 0.0f));
        // The clipping planes scale with the model, so tiny and huge ones use the depth buffer
        // alike. The far plane lies four radii behind the centre, and geometry beyond it is cut
        // off.
        const glm::mat4 projection = glm::perspective(fov, 1.0f, 0.02f * distance, distance + 4.0f * radius);
        const glm::mat4 viewProjection = projection * view;

        // The previous tile left the resolve framebuffer bound, so the multisampled one is bound
        // again for drawing.
        glBindFramebuffer(GL_FRAMEBUFFER, target.msFramebuffer);
        glViewport(0, 0, Tile, Tile);
        glClearColor(0.56f, 0.71f, 0.88f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Set anew for each tile, because the marks switch the depth test off and the ground
        // switches culling off without undoing it.
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glUseProgram(modelProgram);
        glUniformMatrix4fv(glGetUniformLocation(modelProgram, "viewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform1i(glGetUniformLocation(modelProgram, "diffuse"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Also reset per tile: drawing the ground leaves it at 0, which would paint the next
        // view's model in the flat tint.
        glUniform1i(glGetUniformLocation(modelProgram, "textured"), 1);
        glUniform1i(glGetUniformLocation(modelProgram, "cutOut"), 0);
        glBindVertexArray(modelVao);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
        // Texels are dropped, not blended, so the leaf cards need no sorting by depth.
        if (cutOutVao) {
            glBindTexture(GL_TEXTURE_2D, texture2);
            glUniform1i(glGetUniformLocation(modelProgram, "cutOut"), 1);
            glDisable(GL_CULL_FACE);
            glBindVertexArray(cutOutVao);
            glDrawArrays(GL_TRIANGLES, 0, GLsizei(cutOutVertices.size()));
            glEnable(GL_CULL_FACE);
            // The ground is drawn with the same shader, which samples the texture even for
            // untextured surfaces; left on, the cut-out test could discard the disc.
            glUniform1i(glGetUniformLocation(modelProgram, "cutOut"), 0);
        }
        // From below, the disc would stand between camera and model, so the view at -22 degrees
        // goes without it.
        if (showGround && direction.y > 0.0f) {
            glUniform1i(glGetUniformLocation(modelProgram, "textured"), 0);
            glUniform3f(glGetUniformLocation(modelProgram, "tint"), 0.3f, 0.5f, 0.2f);
            glDisable(GL_CULL_FACE);
            glBindVertexArray(groundVao);
            glDrawArrays(GL_TRIANGLES, 0, GLsizei(ground.size()));
        }
        // Drawn last and without the depth test, so that no surface hides a mark.
        if (markVao) {
            glDisable(GL_DEPTH_TEST);
            glEnable(GL_PROGRAM_POINT_SIZE);
            glUseProgram(markProgram);
            glUniformMatrix4fv(glGetUniformLocation(markProgram, "viewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
            glBindVertexArray(markVao);
            glDrawArrays(GL_POINTS, 0, GLsizei(markVertices.size()));
        }

        glBindFramebuffer(GL_READ_FRAMEBUFFER, target.msFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.resolveFramebuffer);
        // Averages the four samples of each pixel. GL does not let glReadPixels read a
        // multisampled framebuffer, and a resolving blit needs source and destination of equal
        // size.
        glBlitFramebuffer(0, 0, Tile, Tile, 0, 0, Tile, Tile, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target.resolveFramebuffer);
        // Rows are packed without padding, as the index calculation below assumes.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, Tile, Tile, GL_RGBA, GL_UNSIGNED_BYTE, readback.data());
        // Tiles fill the picture row by row: view 2 starts at (0, 600) and view 3 at (600, 600).
        const int ox = (t % Columns) * Tile, oy = (t / Columns) * Tile;
        for (int y = 0; y < Tile; ++y)
            for (int x = 0; x < Tile; ++x) {
                // GL's first row is the bottom one and the picture's the top, so y = 0 reads row
                // 599. Three of the four bytes are copied, which drops alpha.
                const unsigned char* src = &readback[(size_t(Tile - 1 - y) * Tile + size_t(x)) * 4];
                std::copy(src, src + 3, montage.at(ox + x, oy + y));
            }
    }
    // Asked while the context still exists. GL keeps an error until it is read, so this one query
    // covers the calls since the context was created, and after an error no picture is written.
    const GLenum error = glGetError();
    glfwDestroyWindow(window);
    glfwTerminate();
    if (error != GL_NO_ERROR) {
        std::cerr << "model-preview: GL error 0x" << std::hex << error << std::endl;
        return 1;
    }
    // The finished picture is in main memory, so it can be written after the window and its
    // context are gone.
    return writePng(argv[3], montage) ? 0 : 1;
}
