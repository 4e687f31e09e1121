// Writes the demo's resource tree into the folder given on the command line.
#include <filesystem>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: quillmere-content RESOURCE_DIR" << std::endl;
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    return 0;
}
