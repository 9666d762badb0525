// Turns an image file into the reader targets' sparse input form
// (fuzz/sparseimage.h), or writes one of the crafted fan-out media
// (fuzz/hostileshapes.h) in that form:
//   seedimage IMAGE OUTPUT
//   seedimage --fan-out iso|joliet|rockridge OUTPUT
//   seedimage --fan-out-udf UDF_IMAGE OUTPUT

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/hostileshapes.h"
#include "fuzz/sparseimage.h"

// Three command forms, picked by the argument count and the first argument; the result is 0 when
// the output stream is still good after writing, 1 when a read or write fails, and 2 for a wrong
// argument count.
int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--fan-out") == 0) {
        const std::string kind = argv[2];
        // Any other kind, a misspelling included, falls to ISO 9660.
        const fuzz::FanOutTree tree = kind == "joliet"      ? fuzz::FanOutTree::Joliet
                                      : kind == "rockridge" ? fuzz::FanOutTree::RockRidge
                                                            : fuzz::FanOutTree::Iso9660;
        const auto image = fuzz::fanOutImage(tree);
        std::ofstream out(argv[3], std::ios::binary);
        // sparseFromImage keeps the larger of the claimed count and the image's own block count,
        // so the header can claim a medium beyond the image, whose extra blocks SparseMedium reads
        // as zeros.
        out << fuzz::sparseFromImage(std::string(image.begin(), image.end()), fuzz::kFanOutClaimedBlocks);
        return out ? 0 : 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "--fan-out-udf") == 0) {
        std::ifstream in(argv[2], std::ios::binary);
        std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The image is converted only after shareUdfFolder returns true; on false nothing is
        // written and no output file is created.
        if (!fuzz::shareUdfFolder(image)) {
            std::fprintf(stderr, "%s holds no UDF folder\n", argv[2]);
            return 1;
        }
        std::ofstream out(argv[3], std::ios::binary);
        out << fuzz::sparseFromImage(std::string(image.begin(), image.end()), fuzz::kFanOutClaimedBlocks);
        return out ? 0 : 1;
    }
    // This test comes after the two option forms, so four arguments with an unknown first option
    // end here as a usage error.
    if (argc != 3) {
        std::fprintf(stderr, "usage: seedimage IMAGE OUTPUT | --fan-out iso|joliet|rockridge OUTPUT"
                             " | --fan-out-udf UDF_IMAGE OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream out(argv[2], std::ios::binary);
    // No claimed size here, so the header holds exactly the image's block count, with a partial
    // last block rounded up: a 4097-byte image gives 3 blocks.
    out << fuzz::sparseFromImage(image);
    return out ? 0 : 1;
}
