// Turns an image file into the reader targets' sparse input form
// (fuzz/sparseimage.h): seedimage IMAGE OUTPUT

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/sparseimage.h"

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: seedimage IMAGE OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream out(argv[2], std::ios::binary);
    out << fuzz::sparseFromImage(image);
    return out ? 0 : 1;
}
